// Sweepling, the plugin scanner: one instance per program file. A second start
// hands over to the first (message 1028) and ends without a window.
#include <windows.h>

#include "SweeplingMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  wchar_t Path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, Path, MAX_PATH * 2);
  HANDLE Mutex = CreateMutexW(nullptr, TRUE, InstanceMutexName(Path).c_str());
  if (Mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND First = FindWindowW(L"TLoomwaveSweeplingMainForm", nullptr);
    if (!First) First = FindWindowW(nullptr, SweeplingTitle);
    if (First) PostMessageW(First, WM_SECOND_INSTANCE, 0, 0);
    CloseHandle(Mutex);
    return 0;
  }
  // Drags of preset files need OLE on this thread.
  OleInitialize(nullptr);
  int Code = 0;
  try {
    Application.SetTitle(SweeplingTitle);
    Application.CreateForm<TLoomwaveSweeplingMainForm>();
    Application.Run();
    delete Application.GetMainForm();
  } catch (const std::exception& E) {
    MessageBoxW(nullptr, UTF8ToString(E.what()).c_str(), SweeplingTitle, MB_ICONERROR);
    Code = 1;
  }
  OleUninitialize();
  if (Mutex) CloseHandle(Mutex);
  return Code;
}
