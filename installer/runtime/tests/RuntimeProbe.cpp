// The tests' child process.
//   runtime_probe fatal CODE     raise the run-time error with the system's box
//   runtime_probe wait           wait to be terminated
//   runtime_probe window TITLE   hold a hidden top-level window of that title
#include "RuntimeError.h"
#include "RuntimeText.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  Text mode = argc > 1 ? argv[1] : L"";
  if (mode == L"fatal" && argc > 2) rt::RaiseRuntimeError(rt::ToInteger(argv[2]));
  if (mode == L"window" && argc > 2) {
    CreateWindowExW(0, L"STATIC", argv[2], WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                    nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  }
  if (mode == L"wait") {
    Sleep(60000);
    return 0;
  }
  return 2;
}
