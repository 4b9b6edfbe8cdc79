/*
 * Writes the report and the pictures of the gallery's pages and runs their delayed actions. Each
 * report line opens, appends to and closes the file, so no handle is shared. A captured window
 * goes from the screen through a bitmap and the PNG encoder to disk. Delayed actions wait in one
 * map keyed by timer id until a message loop on the thread delivers the timer.
 */
#include "DemoSupport.h"

#include "DIBBlits.h"
#include "PngCodec.h"
#include "QuickPopup.h"
#include "QuickFrames.h"
#include "QuickPopup.h"
#include "SysUtils.h"

#include <cstdio>
#include <map>

void DemoReport(const TDemoOptions& O, const String& Line) {
  if (O.Report.empty()) return;
  if (FILE* F = _wfopen(O.Report.c_str(), L"ab")) {
    const AnsiString U = UTF8Encode(Line + L"\n");
    fwrite(U.data(), 1, U.size(), F);
    fclose(F);
  }
}

String NextPicture(const TDemoOptions& O, size_t& Used) { return Used < O.Out.size() ? O.Out[Used++] : String(); }

bool CaptureWindowPng(HWND Window, const String& File) {
  RECT R{};
  if (!GetWindowRect(Window, &R) || R.right <= R.left || R.bottom <= R.top) return false;
  // Paints the window and its children now, because the copy below reads the screen and not the
  // window.
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const int W = R.right - R.left, H = R.bottom - R.top;
  BITMAPINFO BI{};
  // The negative height stores the top row first, as the PNG data expects; 32 bits per pixel leave
  // no padding between rows.
  BI.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HDC Screen = GetDC(nullptr);
  HBITMAP DIB = CreateDIBSection(Screen, &BI, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HDC Mem = CreateCompatibleDC(Screen);
  HGDIOBJ Old = SelectObject(Mem, DIB);
  BitBlt(Mem, 0, 0, W, H, Screen, R.left, R.top, SRCCOPY);
  // GDI may batch the copy, so it is flushed before the bits are read directly.
  GdiFlush();
  TPngData P;
  P.Width = W;
  P.Height = H;
  P.Rgba.resize(size_t(W) * H * 4);
  const auto* Src = static_cast<const uint8_t*>(Bits);
  // The bitmap holds blue, green, red; the PNG wants red, green, blue. Alpha is set to 255, as a
  // screen copy carries none.
  for (size_t I = 0; I < size_t(W) * H; ++I) {
    P.Rgba[I * 4] = Src[I * 4 + 2];
    P.Rgba[I * 4 + 1] = Src[I * 4 + 1];
    P.Rgba[I * 4 + 2] = Src[I * 4];
    P.Rgba[I * 4 + 3] = 255;
  }
  SelectObject(Mem, Old);
  DeleteDC(Mem);
  DeleteObject(DIB);
  ReleaseDC(nullptr, Screen);
  return WritePng(P, File);
}

bool WritePng(const TPngData& P, const String& File) {
  std::vector<uint8_t> Png;
  std::string Error;
  if (!PngEncode(P, Png, Error)) return false;
  FILE* F = _wfopen(File.c_str(), L"wb");
  if (!F) return false;
  const bool OK = fwrite(Png.data(), 1, Png.size(), F) == Png.size();
  // fclose stands first so that the file is closed after a short write too, and a failure while
  // flushing counts.
  return fclose(F) == 0 && OK;
}

namespace {
std::map<UINT_PTR, std::function<void()>> Pending;
void CALLBACK Fire(HWND, UINT, UINT_PTR Id, DWORD) {
  // A timer repeats until killed; stopping it first keeps the action single even if it runs a
  // message loop of its own.
  KillTimer(nullptr, Id);
  auto It = Pending.find(Id);
  if (It == Pending.end()) return;
  // Taken out of the map before the call, since the action may call AfterDelay and change the map.
  auto Then = std::move(It->second);
  Pending.erase(It);
  Then();
}
}  // namespace

void UseDemoMenuFonts() {
  TQuickMenuProp* Look = QuickPopup::DefaultProps();
  for (TQuickFont* F : {Look->ItemFont, Look->DefaultFont, Look->TitleFont, Look->ShortCutFont})
    F->SetFontFile("DejaVuSans");
  Look->SetScale(Look->Scale);
}

void AfterDelay(UINT Ms, std::function<void()> Then) {
  // Without a window, SetTimer picks the id itself. If it fails and returns 0, the action is
  // dropped.
  if (UINT_PTR Id = SetTimer(nullptr, 0, Ms, Fire)) Pending[Id] = std::move(Then);
}

void TDemoPanel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  if (TDIB* S = Canvas ? Canvas->GetDIB() : nullptr)
    FillSurfaceRect(*S, Rect(0, 0, FWidth, FHeight), SwapRedBlue(uint32_t(FColor)) | 0xFF000000u, 256);
}

String DemoBox(const TRect& R) {
  return IntToStr(R.Left) + L" " + IntToStr(R.Top) + L" " + IntToStr(R.Width()) + L" " + IntToStr(R.Height());
}

void ReportMenuWindowLater(const TDemoOptions& O, TQuickPopupMenu* Menu, TQuickPopupMenuWindow* W) {
  AfterDelay(1, [&O, Menu, W] {
    // The window may have closed during the delay, so its pointer is only compared with the open
    // ones before it is used.
    if (std::find(Menu->Windows().begin(), Menu->Windows().end(), W) == Menu->Windows().end()) return;
    DemoReport(O, L"window " + IntToStr(W->GetLevel()) + L": " + DemoBox(W->GetBoundsRect()));
    for (int I = 0; I < W->GetParentItem()->GetCount(); ++I) {
      TMenuItem* C = W->GetParentItem()->GetItems(I);
      if (C->GetVisible() && !C->IsLine()) DemoReport(O, L"item " + C->GetCaption() + L": " + DemoBox(W->ItemScreenRect(C)));
    }
  });
}
