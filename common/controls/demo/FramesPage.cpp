// The frames page: a contact sheet of the frame styles in one window. The classic
// faces normal and pressed; then every vector style at rest and pressed, each with
// no border, a single opaque ring and a double gradient ring, an arrow in its
// content rectangle in the face's text colour.
#include "DemoSupport.h"

#include "DIBmp.h"
#include "Foundation.h"
#include "QuickFrames.h"
#include "SysUtils.h"

#include <memory>

namespace {

// Indexed by the style's value, so the order must follow TBtnFrameStyle.
const wchar_t* const StyleNames[FrameStyleCount] = {
    L"Bitmap", L"Transparent", L"Gol3D", L"Gol3D2", L"GolFlat", L"GolFlat2", L"GolGradient", L"Raised", L"Engraved",
    L"Plain", L"FlatBorder", L"Glass", L"Glass2", L"GolFlatOld", L"VectorTransparent", L"Sober", L"SoberCombo",
    L"SoberDarkBottom", L"SoberFlat", L"SoberLight", L"SoberLightFill", L"SoberGlass", L"SoberPlain", L"Pad",
    L"TitleBar", L"DigiWheel", L"SoberSunken", L"SoberOutline", L"SoberOutlineColor", L"SoberOutlineTransparent",
    L"SoberOutlineSwitch", L"SoberOutlineFill", L"SoberPlainFadeIn", L"Channel", L"PanelTab"};

constexpr uint32_t Behind = 0x00D8D4D0;  // the panel colour behind every frame
constexpr int LabelW = 150, CellW = 70, CellH = 30, Gap = 4;

void Label(TCanvas* C, int X, int Y, const String& Text) {
  SetBkMode(C->GetHandle(), TRANSPARENT);
  SetTextColor(C->GetHandle(), 0x00302820);
  TextOutW(C->GetHandle(), X, Y, Text.c_str(), int(Text.size()));
}

// The corner sets cycle down the rows, so the sheet shows them too.
const uint8_t RowCorners[][4] = {
    {BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium},
    {BC_Rounded_Full, BC_Rounded_Full, BC_Rounded_Full, BC_Rounded_Full},
    {BC_Square, BC_Square, BC_Square, BC_Square},
    {BC_Pad_Medium, BC_Pad_Medium, BC_Pad_Medium, BC_Pad_Medium},
    {BC_Drop_H, BC_Rounded_Light, BC_Rounded_Light, BC_Drop_H},
    {BC_Arrow_Out_H, BC_Arrow_In_H, BC_Arrow_In_H, BC_Arrow_Out_H},
};

// Lays out the sheet from top to bottom: the classic faces in two rows, then one row per vector
// style with six columns. Cells is counted up, not reset, so the caller starts it at 0.
std::unique_ptr<TDIB> DrawSheet(int& Cells) {
  const TQuickBorderStyleEx Borders[3] = {0, bsxSingle | bsxOpaque, bsxDouble | bsxOpaque | bsxGradient};
  const int Columns = 6, VectorRows = FS_PanelTab - FS_Sober + 1;
  // The classic rows start at 24 + 16 = 40 and the vector rows at 40 + 2 * 34 + 28 = 136.
  const int Top = 24, ClassicTop = Top + 16, VectorTop = ClassicTop + 2 * (CellH + Gap) + 28;
  const int W = LabelW + 12 * (CellW / 2 + Gap + 8) + Gap, H = VectorTop + VectorRows * (CellH + Gap) + Gap;
  // The twelve classic faces need 150 + 12 * 47 + 4 = 718 pixels, the six vector columns only 598;
  // the wider part sets the width.
  auto B = std::make_unique<TDIB>(std::max(W, LabelW + Columns * (CellW + Gap) + Gap), H, 32, false);
  const TRect All = B->GetBounds();
  FillSurfaceRect(*B, All, SwapRedBlue(Behind) | 0xFF000000u, 256);
  TCanvas* C = B->GetCanvas();
  Label(C, Gap, Gap, L"Classic faces (normal, pressed)");

  // Classic faces: styles 2..13, normal above, pressed below.
  ColorShade Shades;
  ColorShade::Init(Shades, 0x00B0A8A0, 64);
  for (int S = FS_Gol3D; S <= FS_GolFlatOld; ++S) {
    const int X = LabelW + (S - FS_Gol3D) * (CellW / 2 + Gap + 8);
    Label(C, X, Top, IntToStr(S));
    for (int Mode = 0; Mode < 2; ++Mode) {
      const int Y = ClassicTop + Mode * (CellH + Gap);
      // The face is 35 + 8 = 43 wide in a step of 47, which leaves the usual gap of 4.
      PaintClassicFace(TBtnFrameStyle(S), *B, {X, Y, X + CellW / 2 + 8, Y + CellH}, Shades, Mode);
      ++Cells;
    }
  }
  Label(C, Gap, ClassicTop + 4, L"Gol3D .. GolFlatOld");

  const int HeadY = VectorTop - 18;
  const wchar_t* Heads[3] = {L"none", L"single", L"double grad."};
  for (int Col = 0; Col < Columns; ++Col) {
    const int X = LabelW + Col * (CellW + Gap);
    Label(C, X, HeadY, String(Heads[Col % 3]) + (Col < 3 ? L" 0" : L" 1"));
  }
  const uint32_t Faces[] = {0x00C8A070, 0x0070A0C8, 0x00909090, 0x0060B070};
  for (int Row = 0; Row < VectorRows; ++Row) {
    const int Style = FS_Sober + Row;
    const int Y = VectorTop + Row * (CellH + Gap);
    Label(C, Gap, Y + 8, StyleNames[Style]);
    // The first three columns are at rest, the last three pressed, and the borders repeat in each
    // half. Column 4 starts at 150 + 4 * 74 = 446 and shows the single ring pressed.
    for (int Col = 0; Col < Columns; ++Col) {
      const int X = LabelW + Col * (CellW + Gap);
      TFrameDesc D;
      D.Color = Faces[Row % 4];
      // The outline styles draw in their own second colour.
      D.ExtraColor = Style >= FS_SoberOutline && Style <= FS_SoberOutlineFill ? 0x003050C0 : Behind;
      D.Amount = Col < 3 ? 0.0f : 1.0f;
      D.Amount2 = Style == FS_DigiWheel ? D.Amount : 0.0f;
      D.Rect = {float(X), float(Y), float(X + CellW), float(Y + CellH)};
      // Six corner sets against four face colours: row 7 takes corner set 1 and colour 3, so the
      // pairing shifts from row to row.
      for (int I = 0; I < 4; ++I) D.Corners.Corner[I] = RowCorners[Row % std::size(RowCorners)][I];
      D.Style = TBtnFrameStyle(Style);
      D.BorderEx = Borders[Col % 3];
      RenderFrameStyle(D, *B);
      const float Cx = (D.Rect.Left + D.Rect.Right) * 0.5f, Cy = (D.Rect.Top + D.Rect.Bottom) * 0.5f;
      // The angle alternates between 0 and three quarters of a turn. Columns with the same border
      // lie three apart, so each border is seen with both angles.
      DrawArrowGlyph(*B, Cx - 0.5f, Cy - 0.5f, 9, 1, 0, Col % 2 ? 0.0f : 4.71238898f, 0xE0302820u, 0);
      ++Cells;
    }
  }
  // Comes after all drawing, because GDI text does not keep the alpha bytes of the pixels it
  // touches.
  SetOpaqueAlpha(*B, All);
  return B;
}

// Borrowed from RunFramesPage, which owns the bitmap; the window procedure has no other way to
// reach it.
TDIB* Sheet = nullptr;

LRESULT CALLBACK SheetProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == WM_PAINT && Sheet) {
    PAINTSTRUCT PS;
    HDC DC = BeginPaint(W, &PS);
    BlitDIBToDC(Sheet, DC, 0, 0, Sheet->GetBounds());
    EndPaint(W, &PS);
    return 0;
  }
  // Painting without a sheet ends here too; the default handler validates the window, so WM_PAINT
  // does not keep coming back.
  return DefWindowProcW(W, Msg, WP, LP);
}

}  // namespace

int RunFramesPage(const TDemoOptions& O) {
  FoundationStart();
  int Cells = 0;
  std::unique_ptr<TDIB> B = DrawSheet(Cells);
  // Set before the window exists, so that its first paint already finds the picture.
  Sheet = B.get();
  DemoReport(O, L"frames drawn: " + IntToStr(Cells) + L" cells");

  WNDCLASSW WC{};
  WC.lpfnWndProc = SheetProc;
  WC.hInstance = GetModuleHandleW(nullptr);
  WC.lpszClassName = L"VxFramesSheet";
  WC.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&WC);
  // A popup without border or caption has a client area as large as the window, so the sheet fits
  // exactly.
  HWND W = CreateWindowExW(0, WC.lpszClassName, L"Frames", WS_POPUP, 20, 20, B->GetWidth(), B->GetHeight(),
                           nullptr, nullptr, WC.hInstance, nullptr);
  ShowWindow(W, SW_SHOWNOACTIVATE);
  // Sends WM_PAINT straight to the window procedure; this page runs no message loop that would
  // deliver it.
  UpdateWindow(W);
  size_t Used = 0;
  const String File = NextPicture(O, Used);
  int Result = 0;
  if (!File.empty()) {
    const bool Ok = CaptureWindowPng(W, File);
    DemoReport(O, (Ok ? L"frames picture: " : L"frames picture failed: ") + File);
    if (!Ok) Result = 1;
  }
  // The window goes first, then the pointer, then the bitmap, so no paint can reach a freed sheet.
  // The bitmap is released before the foundation stops.
  DestroyWindow(W);
  Sheet = nullptr;
  B.reset();
  FoundationStop();
  return Result;
}
