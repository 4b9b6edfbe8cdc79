// What the adapter's tests share beside the DXi host: the adapter's message box,
// its commands, and a saved state that carries a given time offset.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "BaseDxivane.h"
#include "DxiTestHost.h"

namespace dxitest {

// The adapter's message box once it is up (within ten seconds), else nil.
inline HWND FindBox() {
  for (int I = 0; I < 200; ++I) {
    if (HWND Box = FindWindowA("#32770", "Dxivane")) return Box;
    Sleep(50);
  }
  return nullptr;
}

inline std::string BoxText(HWND Box) {
  char Text[256] = {};
  GetDlgItemTextA(Box, 0xFFFF, Text, sizeof Text);
  return Text;
}

// The editor's command, as the form sends it.
inline HRESULT SendCommand(TAdapter& A, int32_t Index, int32_t Value) {
  auto* E = A.Query<IDxivanein>(IID_IDxivanein);
  if (!E) return E_NOINTERFACE;
  const HRESULT Hr = E->Command(Index, Value);
  E->Release();
  return Hr;
}

// The state of an instance whose time offset is Offset.
inline std::vector<uint8_t> StateWithOffset(const std::string& EngineFolder, int32_t Offset) {
  TAdapter Source(EngineFolder);
  SendCommand(Source, 0, Offset);
  return SaveOf(Source);
}

}  // namespace dxitest
