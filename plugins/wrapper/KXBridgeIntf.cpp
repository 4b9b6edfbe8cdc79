/*
 * Locates the bridge program, launches it and waits until it has connected. StartBridge takes a
 * turn in the process-wide queue, opens its own end, starts the program with the address on the
 * command line and gives the turn back. The queue lets one start run at a time, in order of
 * arrival.
 */
#include "KXBridgeIntf.h"

#include <algorithm>
#include <vector>

namespace {

std::mutex FolderLock;
String BridgeFolder;

String IncludeTrailingBackslash(const String& Folder) {
  return Folder.empty() || Folder.back() == L'\\' ? Folder : Folder + L'\\';
}

}  // namespace

String GetBridgeFolder() {
  std::lock_guard l(FolderLock);
  // The default is worked out on first use and kept. Setting an empty folder brings it back on the
  // next call.
  if (BridgeFolder.empty()) {
    wchar_t Path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, Path, DWORD(std::size(Path)));
    // A result as long as the buffer means the path was cut off, so it is dropped.
    String Folder(Path, n < std::size(Path) ? n : 0);
    // Without a separator, npos + 1 wraps to 0 and the whole text is erased.
    Folder.erase(Folder.find_last_of(L"\\/") + 1);
    BridgeFolder = Folder + L"System\\Tools\\Bridge\\";
  }
  return BridgeFolder;
}

void SetBridgeFolder(const String& Folder) {
  std::lock_guard l(FolderLock);
  BridgeFolder = IncludeTrailingBackslash(Folder);
}

String BridgeProgramPath(bool Plugin64) {
  return GetBridgeFolder() + (Plugin64 ? L"64bit\\kxbridge.exe" : L"32bit\\kxbridge.exe");
}

String BridgeArguments(const String& Address, bool DpiAware) {
  String Arguments = Format(L" %s %s \"%s\"", String(L"-wrapper"), String(L"-address"), Address);
  if (DpiAware) Arguments += L" -dpiaware";
  return Arguments;
}

HANDLE CreateBridgeJob() {
  HANDLE Job = CreateJobObjectW(nullptr, nullptr);
  if (!Job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
  // Closing the last handle to the job ends the processes in it, so the caller must keep the
  // handle open while the program is to run.
  Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(Job, JobObjectExtendedLimitInformation, &Limits, sizeof Limits)) {
    CloseHandle(Job);
    return nullptr;
  }
  return Job;
}

HANDLE StartBridgeProgram(const String& Program, const String& Address, bool DpiAware, HANDLE Job) {
  // The program is named as the application too and quoted on the command line,
  // so a path with blanks can never start a different program.
  const String Command = L"\"" + Program + L"\" " + BridgeArguments(Address, DpiAware);
  // CreateProcessW may write to its command line, so it gets a modifiable copy with its own
  // terminator.
  std::vector<wchar_t> Line(Command.begin(), Command.end());
  Line.push_back(0);
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  // Started suspended so it is inside the job before it runs a single instruction.
  const DWORD Flags = CREATE_SUSPENDED | (Job ? CREATE_BREAKAWAY_FROM_JOB : 0);
  BOOL Started = CreateProcessW(Program.c_str(), Line.data(), nullptr, nullptr, FALSE, Flags, nullptr, nullptr,
                                &Startup, &Process);
  // A job of our own host may not allow breaking away; the program then stays in it.
  if (!Started && Job)
    Started = CreateProcessW(Program.c_str(), Line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                             nullptr, &Startup, &Process);
  if (!Started) return INVALID_HANDLE_VALUE;
  if (Job) AssignProcessToJobObject(Job, Process.hProcess);
  ResumeThread(Process.hThread);
  CloseHandle(Process.hThread);
  // The caller owns this handle and must close it; failure is INVALID_HANDLE_VALUE, not null.
  return Process.hProcess;
}

HANDLE StartBridge(TBridge& Bridge, const String& Program, bool DpiAware, HANDLE Job, uint32_t ConnectTimeout) {
  TBridgeLoaderQueue& Queue = TBridgeLoaderQueue::Instance();
  // The time-out applies separately to the turn and to the connection, so with 10000 ms the two
  // waits can take about 20 seconds together.
  if (!Queue.Enter(Bridge, ConnectTimeout)) return INVALID_HANDLE_VALUE;
  HANDLE Process = INVALID_HANDLE_VALUE;
  if (Bridge.Connect()) Process = StartBridgeProgram(Program, Bridge.GetAddress(), DpiAware, Job);
  if (Process != INVALID_HANDLE_VALUE &&
      !Bridge.WaitUntil([&] { return Bridge.IsConnected(); }, ConnectTimeout, Process)) {
    Bridge.Log(Format(L"StartBridge - %s did not connect", Program));
    TerminateProcess(Process, 1);
    // TerminateProcess returns before the process has ended, hence the bounded wait.
    WaitForSingleObject(Process, 5000);
    CloseHandle(Process);
    Process = INVALID_HANDLE_VALUE;
  }
  // Every path after a successful Enter comes through here; an early return above would keep the
  // turn and block later starts.
  Queue.Leave(Bridge);
  return Process;
}

TBridgeLoaderQueue& TBridgeLoaderQueue::Instance() {
  static TBridgeLoaderQueue Queue;
  return Queue;
}

bool TBridgeLoaderQueue::Enter(TBridge& Bridge, uint32_t Timeout) {
  const String& Address = Bridge.GetAddress();
  {
    std::lock_guard l(FLock);
    FWaiting.push_back(Address);
  }
  const bool Turn = Bridge.WaitUntil(
      [&] {
        std::lock_guard l(FLock);
        // The test and the claim share one lock, so two bridges cannot both take the turn. The
        // queue is not empty here, as this address stays in it until its turn.
        if (FBusy || FWaiting.front() != Address) return false;
        FWaiting.pop_front();
        FStarting = Address;
        FBusy = true;
        return true;
      },
      Timeout);
  if (!Turn) {
    std::lock_guard l(FLock);
    auto i = std::find(FWaiting.begin(), FWaiting.end(), Address);
    // An abandoned address that reached the front would hold up everyone behind it.
    if (i != FWaiting.end()) FWaiting.erase(i);
  }
  return Turn;
}

void TBridgeLoaderQueue::Leave(TBridge& Bridge) {
  std::lock_guard l(FLock);
  // Only the address that holds the turn can free it.
  if (FBusy && FStarting == Bridge.GetAddress()) {
    FBusy = false;
    FStarting.clear();
  }
}
