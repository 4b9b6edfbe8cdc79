#pragma once
// The clipboard of our class library. Windows builds only.
#include "Controls.h"

class TClipboard : public TObject {
public:
  ~TClipboard() override;
  // Opening is counted: the clipboard is closed when the last Close comes.
  // EClipboardException when another program holds it.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(UINT Format) const { return IsClipboardFormatAvailable(Format) != 0; }
  // The text as CF_UNICODETEXT (the system makes the other text formats from it).
  String GetAsText();
  void SetAsText(const String& Value);
  HANDLE GetAsHandle(UINT Format);
  // Puts a global memory block (or other handle) there; the clipboard owns it then.
  void SetAsHandle(UINT Format, HANDLE Value);

private:
  HWND Window();
  HWND FWindow = nullptr;
  int FOpenRefCount = 0;
  bool FEmptied = false;
};

class EClipboardException : public Exception {
public:
  using Exception::Exception;
};

TClipboard* Clipboard();
// The text of a CF_UNICODETEXT block of Bytes bytes: up to its terminator, or the
// whole block when it has none.
String ClipboardText(const void* Data, size_t Bytes);
