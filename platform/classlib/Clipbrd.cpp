#include "Clipbrd.h"

#include <cstring>

TClipboard::~TClipboard() { DeallocateHWnd(FWindow); }

HWND TClipboard::Window() {
  if (!FWindow)
    FWindow = AllocateHWnd([this](TMessage& M) { M.Result = DefWindowProcW(FWindow, M.Msg, M.WParam, M.LParam); });
  return FWindow;
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    // Another program may hold it for a moment: a few tries before giving up.
    bool Opened = false;
    for (int Try = 0; Try < 20 && !(Opened = OpenClipboard(Window()) != 0); ++Try) Sleep(10);
    if (!Opened) throw EClipboardException(L"Cannot open clipboard");
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  FEmptied = true;
  Close();
}

HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  HANDLE H = GetClipboardData(Format);
  Close();
  return H;
}

void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  Open();
  struct TClose {
    TClipboard* C;
    ~TClose() { C->Close(); }
  } CloseAtEnd{this};
  // The first format of an opening replaces what was there.
  if (!FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
  if (!SetClipboardData(Format, Value)) {
    GlobalFree(Value);
    RaiseLastOSError();
  }
}

String TClipboard::GetAsText() {
  Open();
  struct TClose {
    TClipboard* C;
    ~TClose() { C->Close(); }
  } CloseAtEnd{this};
  HANDLE H = GetClipboardData(CF_UNICODETEXT);
  if (!H) return {};
  const auto* P = static_cast<const wchar_t*>(GlobalLock(H));
  if (!P) return {};
  String S = ClipboardText(P, GlobalSize(H));
  GlobalUnlock(H);
  return S;
}

void TClipboard::SetAsText(const String& Value) {
  const size_t Bytes = (Value.size() + 1) * sizeof(wchar_t);
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Bytes);
  if (!H) RaiseLastOSError();
  void* P = GlobalLock(H);
  std::memcpy(P, Value.c_str(), Bytes);
  GlobalUnlock(H);
  SetAsHandle(CF_UNICODETEXT, H);
}

String ClipboardText(const void* Data, size_t Bytes) {
  const auto* P = static_cast<const wchar_t*>(Data);
  const size_t Max = Bytes / sizeof(wchar_t);
  size_t N = 0;
  while (N < Max && P[N]) ++N;
  return String(P, N);
}

TClipboard* Clipboard() {
  static TClipboard C;
  return &C;
}
