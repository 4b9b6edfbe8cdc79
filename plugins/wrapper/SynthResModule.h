#pragma once
// The data that the wrappers of one process share: the names of the MIDI
// controllers, the wrappers alive and those with a plugin, and the sub-plugins of
// the shell libraries met so far.
#include <vector>

#include "AudioPlug.h"

class TVexoWrapper;

class TSynthResModule {
public:
  // Created with the first wrapper, freed with the last.
  static TSynthResModule& Acquire(TVexoWrapper* Wrapper);
  static void Release(TVexoWrapper* Wrapper);
  static TSynthResModule* Instance();

  // The name of MIDI controller 0 .. 127.
  static String ControllerName(int32_t Controller);

  // The job that every bridge program started in this process joins, so the
  // programs end with the process; made at the first call (nil where the system
  // has no jobs). Closed, and its programs ended, when the module goes.
  void* BridgeJob();
  ~TSynthResModule();

  void AddWithPlugin(TVexoWrapper* Wrapper);
  void RemoveWithPlugin(TVexoWrapper* Wrapper);
  // The sub-plugins of a shell library by its file name (letter case ignored).
  void StoreShellPlugins(const String& FileName, const TShellPluginInfoList& List);
  // The index of the library's entry, -1 when it was never stored.
  int32_t FindShellLibrary(const String& FileName) const;

  struct TShellLibrary {
    String FileName;
    std::vector<TShellPluginInfo> Plugins;
  };
  std::vector<TShellLibrary> ShellLibraries;
  std::vector<TVexoWrapper*> Wrappers;
  std::vector<TVexoWrapper*> WrappersWithPlugin;

private:
  void* FBridgeJob = nullptr;
};
