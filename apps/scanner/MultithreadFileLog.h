#pragma once
// The scanner's text log, written by the form's thread and the scan thread under
// one lock. Lines are appended as they come (the file stays readable by others
// while it is open); a line that cannot be written is dropped, since a log must
// never stop a scan.
#include <windows.h>

#include <mutex>

#include "SysUtils.h"

class TMultithreadFileLog {
public:
  // Opens FileName for appending; without it the log writes nothing.
  explicit TMultithreadFileLog(const String& FileName);
  ~TMultithreadFileLog();
  TMultithreadFileLog(const TMultithreadFileLog&) = delete;
  TMultithreadFileLog& operator=(const TMultithreadFileLog&) = delete;

  // Level changes the indent before the line (+1) or after it (-1), as the
  // engine opens and closes a step.
  void Write(const String& Text, int LevelChange = 0);

private:
  std::mutex FLock;
  HANDLE FFile = INVALID_HANDLE_VALUE;
  DWORD FThread;
  int FLevel = 0;
};
