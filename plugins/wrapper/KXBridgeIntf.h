#pragma once
// Starting the bridge program: the separate process that runs a plugin of the
// other bitness (or any plugin to run outside the host) and joins a bridge
// connection as its client.
#include <windows.h>

#include <deque>
#include <mutex>

#include "IPC.Bridge.h"

// A program that has not connected after this long is ended: first starts under
// a fresh system are slow.
constexpr uint32_t BridgeConnectTimeout = 20000;

// The folder that holds "32bit\kxbridge.exe" and "64bit\kxbridge.exe"; by default
// "System\Tools\Bridge\" in the main program's folder.
String GetBridgeFolder();
void SetBridgeFolder(const String& Folder);
// The program that runs a plugin of that bitness.
String BridgeProgramPath(bool Plugin64);
// The program's arguments, each after a blank, the address in double quotes.
String BridgeArguments(const String& Address, bool DpiAware);

// A job whose programs end when its last handle closes.
HANDLE CreateBridgeJob();
// Starts Program for the bridge at Address, inside Job when one is given. The
// process handle, or INVALID_HANDLE_VALUE when it could not be started.
HANDLE StartBridgeProgram(const String& Program, const String& Address, bool DpiAware, HANDLE Job);
// Connects Bridge as the server, starts Program and waits (handling the bridge's
// messages) until the program has connected. A program that ends or does not
// connect in time is ended: INVALID_HANDLE_VALUE. Starts run one at a time.
HANDLE StartBridge(TBridge& Bridge, const String& Program, bool DpiAware, HANDLE Job,
                   uint32_t ConnectTimeout = BridgeConnectTimeout);

// Serialises the start of bridge programs in this process: one start at a time,
// the others wait in the order they came.
class TBridgeLoaderQueue {
 public:
  static TBridgeLoaderQueue& Instance();
  // Waits through Bridge (so its owner thread keeps working) until Address is the
  // one to start; false after Timeout.
  bool Enter(TBridge& Bridge, uint32_t Timeout);
  void Leave(TBridge& Bridge);

 private:
  std::mutex FLock;
  std::deque<String> FWaiting;  // addresses in the order they asked
  String FStarting;             // the address whose program starts now
  bool FBusy = false;
};
