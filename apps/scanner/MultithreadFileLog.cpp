/*
 * Formats each log line from the local time, the text, the current indent and the writing thread's
 * id, then appends it to the file that the constructor opened.
 */
#include "MultithreadFileLog.h"

#include "SweeplingRules.h"

TMultithreadFileLog::TMultithreadFileLog(const String& FileName) : FThread(GetCurrentThreadId()) {
  FFile = CreateFileW(FileName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
}

TMultithreadFileLog::~TMultithreadFileLog() {
  if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
}

void TMultithreadFileLog::Write(const String& Text, int LevelChange) {
  SYSTEMTIME T;
  GetLocalTime(&T);
  const TLogTime Time{T.wDay, T.wMonth, T.wYear, T.wHour, T.wMinute, T.wSecond};
  // Taken before the indent is touched, because FLevel is shared by the writing threads and has to
  // follow the order of the lines.
  std::lock_guard<std::mutex> G(FLock);
  // The line that closes a step stands at the step's own level.
  if (LevelChange < 0) FLevel = std::max(0, FLevel + LevelChange);
  const DWORD Me = GetCurrentThreadId();
  const AnsiString Line = StringToAnsi(LogLineText(Time, Text, FLevel, Me != FThread, Me)) + "\r\n";
  if (LevelChange > 0) FLevel += LevelChange;
  if (FFile == INVALID_HANDLE_VALUE) return;
  DWORD Written = 0;
  WriteFile(FFile, Line.data(), DWORD(Line.size()), &Written, nullptr);
}
