#include "QuickFont.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "DIBSurface.h"
#include "FloatFuncs.h"
#include "KXLibrary.h"
#include "ShellUtil.h"
#include "UIHelpers.h"

// ---------------------------------------------------------------------------
// The library

namespace Glyphhold {
TFontCacheAcquireFont AcquireFont = nullptr;
void*(VX_FONTCACHE_CALL* CleanUp)() = nullptr;
int32_t(VX_FONTCACHE_CALL* GetStats)() = nullptr;
void*(VX_FONTCACHE_CALL* AcquireSharedThreadBank)() = nullptr;
TAcquireSharedAnimTimer AcquireSharedAnimTimer = nullptr;
}  // namespace Glyphhold

std::function<void(const wchar_t*, const wchar_t*)> GlyphholdReporter = [](const wchar_t* Text,
                                                                           const wchar_t* Caption) {
  MessageBoxW(nullptr, Text, Caption, 0);
};

AnsiString QuickFontDefaultFace = "arial";

namespace {

HMODULE Library = nullptr;

#ifdef _WIN64
const wchar_t* const LibraryName = L"Glyphhold_x64.dll";
#else
const wchar_t* const LibraryName = L"Glyphhold.dll";
#endif

template <class T>
bool Bind(T& Entry, const char* Name) {
  Entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Library, Name)));
  return Entry != nullptr;
}

void ClearEntries() {
  Glyphhold::AcquireFont = nullptr;
  Glyphhold::CleanUp = nullptr;
  Glyphhold::GetStats = nullptr;
  Glyphhold::AcquireSharedThreadBank = nullptr;
  Glyphhold::AcquireSharedAnimTimer = nullptr;
}

bool FileExists(const AnsiString& Path) {
  return FileExistsNoErrorBox(std::wstring(Path.begin(), Path.end()));
}

std::wstring Wide(const AnsiString& S) {
  const int N = MultiByteToWideChar(CP_ACP, 0, S.data(), int(S.size()), nullptr, 0);
  std::wstring W(size_t(std::max(N, 0)), L'\0');
  if (N > 0) MultiByteToWideChar(CP_ACP, 0, S.data(), int(S.size()), W.data(), N);
  return W;
}

AnsiString Ansi(const std::wstring& S) {
  const int N = WideCharToMultiByte(CP_ACP, 0, S.data(), int(S.size()), nullptr, 0, nullptr, nullptr);
  AnsiString A(size_t(std::max(N, 0)), '\0');
  if (N > 0) WideCharToMultiByte(CP_ACP, 0, S.data(), int(S.size()), A.data(), N, nullptr, nullptr);
  return A;
}

int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }

}  // namespace

bool LoadGlyphhold() {
  if (Library) return Glyphhold::AcquireFont != nullptr;
  Library = LoadSharedLibrary(LibraryName, sizeof(void*) == 8);
  bool Ok = Library && Bind(Glyphhold::AcquireFont, "FontCache_AcquireFont") &&
            Bind(Glyphhold::CleanUp, "FontCache_CleanUp") && Bind(Glyphhold::GetStats, "FontCache_GetStats") &&
            Bind(Glyphhold::AcquireSharedThreadBank, "AcquireSharedThreadBank") &&
            Bind(Glyphhold::AcquireSharedAnimTimer, "AcquireSharedAnimTimer");
  if (!Ok) {
    ClearEntries();
    if (Library) FreeLibrary(Library);
    Library = nullptr;
    if (GlyphholdReporter) GlyphholdReporter(L"Glyphhold.DLL not found!", L"Failed to load Glyphhold");
  }
  return Ok;
}

void UnloadGlyphhold() {
  ClearEntries();
  if (Library) FreeLibrary(Library);
  Library = nullptr;
}

// ---------------------------------------------------------------------------
// TQuickFont

TQuickFont::TQuickFont() {
  FParams.Reserved = 0;
  SetDefaults();
}

TQuickFont* TQuickFont::CreateUnnamed(TObject*) {
  TQuickFont* F = new TQuickFont;
  F->FName.clear();
  return F;
}

TQuickFont::~TQuickFont() {
  if (FFontObject) FFontObject->Release();
}

void TQuickFont::SetDefaults() {
  FName = "arial";
  FFileName = (FontFolders.empty() ? AnsiString() : FontFolders[0]) + "arial" + ".ttf";
  SetSize(12);
  SetAspect(1);
  SetWeight(0);
  SetWeightAspect(0);
  SetItalic(0);
  SetSharpness(1);
  SetFilter(QFF_Default);
  SetHinting(QFH_Default);
  XSpacing = 0;
  YSpacing = 1;
  MaxXSpacing = 8;
  FColor = -1;
}

void TQuickFont::Changed() {
  FStale = true;
  if (OnChange) OnChange(this);
}

void TQuickFont::DoChange() {
  if (OnChange) OnChange(this);
}

void TQuickFont::SetHeight(float Value) {
  // A NaN height would reach the cache as NaN: it becomes the smallest.
  float H = std::isnan(Value) ? 1.0f : std::clamp(std::fabs(Value), 1.0f, 1000.0f);
  if (H == FParams.Height) return;
  FParams.Height = H;
  Changed();
}

void TQuickFont::SetSize(float Value) { SetHeight(float(double(Value) * (4.0 / 3.0))); }

void TQuickFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  DoChange();
}

bool TQuickFont::IsNotPreset() const { return FindPreset(FName) < 0; }

void TQuickFont::AssignFont(const TQuickFont* Source) {
  if (!Source) return;
  FName = Source->FName;
  FFileName = Source->FFileName;
  FParams = Source->FParams;
  XSpacing = Source->XSpacing;
  YSpacing = Source->YSpacing;
  MaxXSpacing = Source->MaxXSpacing;
  YOffset = Source->YOffset;
  Changed();
}

void TQuickFont::Assign(const TPersistent* Source) {
  const auto* F = dynamic_cast<const TQuickFont*>(Source);
  if (!F) return TPersistent::Assign(Source);
  FColor = F->FColor;
  AssignFont(F);
}

void TQuickFont::SetName(const AnsiString& Value) {
  const int P = FindPreset(Value);
  if (P >= 0) {
    AssignFont(PresetAt(P));
    return;
  }
  SetFontFile(Value);
  FName = Value;
}

void TQuickFont::SetFontFile(const AnsiString& Value) {
  AnsiString Path = Value;
  if (!Path.empty()) {
    const std::wstring W = Wide(Path);
    if (ExtractFileExt(W).empty()) Path += ".ttf";
    if (ExtractFilePath(Wide(Path)).empty()) Path = (FontFolders.empty() ? AnsiString() : FontFolders[0]) + Path;
    if (!FileExists(Path)) {
      const AnsiString Name = Ansi(ExtractFileName(Wide(Path)));
      bool Found = false;
      for (size_t I = FontFolders.size(); I-- > 0 && !Found;)
        if (FileExists(FontFolders[I] + Name)) Path = FontFolders[I] + Name, Found = true;
      if (!Found) Path = (FontFolders.empty() ? AnsiString() : FontFolders[0]) + Name;
    }
  }
  if (Path == FFileName) return;
  FFileName = Path;
  Changed();
}

void TQuickFont::AcquireHandle() {
  if (FFontObject) FFontObject->Release();
  FFontObject = Glyphhold::AcquireFont ? Glyphhold::AcquireFont(FFileName.c_str(), &FParams) : nullptr;
  FStale = false;
}

IQFFontObject* TQuickFont::Handle() {
  if (FStale) AcquireHandle();
  return FFontObject;
}

TQFMetrics TQuickFont::Metrics() {
  TQFMetrics M{};
  if (IQFFontObject* F = Handle()) F->GetMetrics(&M);
  return M;
}

void TQuickFont::AssignVCLFont(const TFont* Font) {
  if (!Font) return;
  SetDefaults();
  const AnsiString Face = Ansi(Font->GetName());
  SetName(Face);
  SetHeight(float(Font->GetHeight()));
  const bool Bold = Font->GetStyle() & fsBold;
  if (Bold) SetWeight(0.33333334f);
  else SetAspect(0.96f);
  if (Font->GetStyle() & fsItalic) SetItalic(0.5f);
  XSpacing = FParams.Weight;
  const float H = FParams.Height;
  if (Face == "Tahoma") {
    if (H == 9 && Bold) SetName("P_SmallBold");
    else if (H <= 10) SetName("P_Small");
    else if (H <= 12) SetName("P_Normal");
  } else if (Face == "MS Sans Serif") {
    SetName("P_Normal");
  } else if (Face == "Arial" && H <= 12 && Bold) {
    SetName("P_NormalBold");
  } else {
    if (Face == "Segoe UI") SetName("segoeui");
    if (FParams.Height == 10) SetHeight(9);
    else if (FParams.Height == 12) SetHeight(13);
  }
  SetColor(Font->GetColor());
}

void TQuickFont::UpdateFromVCLFont(const TFont* Font) {
  if (!Font) return;
  if (FName.empty()) AssignVCLFont(Font);
  else if (FColor == -1) SetColor(Font->GetColor());
}

int32_t TQuickFont::TextHeight(float Scale) {
  const float B = Metrics().BodyHeight;
  const int32_t R = RoundEven(B);
  return R + ((RoundEven(double(B) * 2.5 * Scale) - R) | 1);
}

float TQuickFont::BodyHeight() { return Metrics().BodyHeight; }

int32_t TQuickFont::TextOffsetY() {
  const TQFMetrics M = Metrics();
  return 2 * M.VAnchor - RoundEven(M.BodyHeight) - 1;
}

int32_t TQuickFont::LineStep() { return RoundEven(double(Metrics().LineHeight) * YSpacing); }

float TQuickFont::LineHeightF() { return Metrics().LineHeight; }

float TQuickFont::ItalicOffset() {
  if (FParams.Italic == 0) return 0;
  return float(Metrics().SlantHeight * std::tan(double(FParams.Italic)) * -0.15915494309189535);
}

uint32_t TQuickFont::MeasureFlags(uint32_t Flags) {
  const uint32_t B = (Flags & 0x300000) ? Flags : Flags | 0x100000;
  return (B & ~0x2DFBu) | 0x80000;
}

bool TQuickFont::Measure(const String& Text, uint32_t Flags, TQFRequest& R) {
  R = TQFRequest{};
  R.Left = R.Top = 0;
  R.Right = R.Bottom = 1048576;
  R.Text = reinterpret_cast<const char16_t*>(Text.c_str());
  R.Flags = Flags;
  R.XSpacing = XSpacing, R.YSpacing = YSpacing, R.MaxXSpacing = MaxXSpacing;
  IQFFontObject* F = Handle();
  if (!F) {
    R.Left = R.Top = R.Right = R.Bottom = 0;
    return false;
  }
  F->TextRequest(&R);
  return true;
}

void TQuickFont::TextExtentF(const String& Text, double& Width, double& Height, uint32_t Flags, uint32_t Options) {
  TQFRequest R;
  Measure(Text, MeasureFlags(Flags), R);
  Width = (Options & 1) ? R.Right : R.Right - R.Left;
  Height = R.Bottom - R.Top;
}

void TQuickFont::MeasureText(const String& Text, int32_t& Width, int32_t& Height, uint32_t Flags) {
  TQFRequest R;
  Measure(Text, MeasureFlags(Flags), R);
  // The width rounds up: adding a hair under one half and rounding only does that where the sum keeps
  // the hair, which a double near a whole number does not (33 + 0.49999999999999994 is 33.5, rounding
  // to an even 34), so an exact odd width came out a pixel too wide.
  Width = int32_t(std::ceil(R.Right));
  Height = RoundEven(R.Bottom);
}

void TQuickFont::LayoutText(const String& Text, TQFCharPos* CharPositions, double (&Rect)[4], uint32_t Flags) {
  IQFFontObject* F = Handle();
  if (!F || !CharPositions) return;
  TQFRequest R{};
  R.Left = Rect[0], R.Top = Rect[1], R.Right = Rect[2], R.Bottom = Rect[3];
  R.Text = reinterpret_cast<const char16_t*>(Text.c_str());
  R.Flags = Flags | 0x8080000;
  R.XSpacing = XSpacing, R.YSpacing = YSpacing, R.MaxXSpacing = MaxXSpacing;
  R.CharPos = CharPositions;
  F->TextRequest(&R);
  Rect[0] = R.Left, Rect[1] = R.Top, Rect[2] = R.Right, Rect[3] = R.Bottom;
}

// ---------------------------------------------------------------------------
// Folders and presets

std::vector<AnsiString> FontFolders;
bool SegoeAvailable = false;

namespace {
std::vector<TQuickFont*> Presets;

bool SameAsciiText(const AnsiString& A, const AnsiString& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    auto Low = [](char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; };
    if (Low(A[I]) != Low(B[I])) return false;
  }
  return true;
}
}  // namespace

void AddFontFolder(AnsiString Folder) {
  if (!Folder.empty() && Folder.back() != '\\') Folder += '\\';
  FontFolders.push_back(Folder);
}

int FindPreset(const AnsiString& Name) {
  for (size_t I = 0; I < Presets.size(); ++I)
    if (SameAsciiText(Presets[I]->GetName(), Name)) return int(I);
  return -1;
}

TQuickFont* PresetAt(int Index) {
  return Index >= 0 && size_t(Index) < Presets.size() ? Presets[size_t(Index)] : nullptr;
}

int PresetCount() { return int(Presets.size()); }

void RegisterPreset(TQuickFont* Font) {
  const int I = FindPreset(Font->GetName());
  if (I >= 0) {
    if (Presets[size_t(I)] != Font) delete Presets[size_t(I)];
    Presets[size_t(I)] = Font;
  } else {
    Presets.push_back(Font);
  }
}

void FreePresets() {
  for (TQuickFont* F : Presets) delete F;
  Presets.clear();
}

// A preset's name is written directly (no preset lookup), and so is XSpacing.
class TPresetBuilder {
public:
  static void Build();
};

void BuildPresets() { TPresetBuilder::Build(); }

void TPresetBuilder::Build() {
  FreePresets();
  const AnsiString Sys = FontFolders.empty() ? AnsiString() : FontFolders[0];
  SegoeAvailable = FileExists(Sys + "segoeui.ttf");
  auto New = [](const char* Name, const char* CopyOf = nullptr) {
    auto* F = new TQuickFont;
    if (CopyOf) F->SetName(CopyOf);
    F->FName = Name;
    return F;
  };
  auto Sized = [](TQuickFont* F, float H) {
    F->SetHeight(H);
    RegisterPreset(F);
  };
  TQuickFont* F;

  F = New("P_SmallBold");
  if (SegoeAvailable) F->SetFontFile("segoeui"), F->SetWeight(0.65f), F->XSpacing = F->GetWeight();
  else F->SetFontFile("arial"), F->SetWeight(0.9f), F->XSpacing = 1.5;
  Sized(F, 9);

  F = New("P_Small");
  if (SegoeAvailable) F->SetFontFile("segoeui"), F->SetWeight(0.1f), F->XSpacing = F->GetWeight();
  else F->SetFontFile("arial"), F->SetWeight(0.1f), F->XSpacing = 0.4;
  Sized(F, 9);

  F = New("P_Tiny");
  F->SetSharpness(1.5f), F->SetAspect(0.8f);
  if (SegoeAvailable) F->SetFontFile("segoeui"), F->SetWeight(1), F->XSpacing = 2;
  else F->SetFontFile("tahoma"), F->SetWeight(0.7f), F->XSpacing = 1.7;
  Sized(F, 7);

  F = New("P_Tiny2", "P_Tiny");
  F->SetAspect(0.9f);
  RegisterPreset(F);

  F = New("P_Normal");
  if (SegoeAvailable) F->SetFontFile("segoeui");
  else F->SetWeight(-0.075f), F->SetAspect(0.96f), F->SetFontFile("arial");
  Sized(F, 11);

  F = New("P_NormalLight", "P_Normal");
  if (FileExists(Sys + "segoeuisl.ttf")) F->SetFontFile("segoeuisl");
  else F->SetWeight(-0.2f), F->XSpacing = F->GetWeight();
  RegisterPreset(F);

  auto Bold = [&](const char* Name) {
    TQuickFont* B = New(Name);
    B->SetWeight(0.5f), B->XSpacing = B->GetWeight();
    if (SegoeAvailable) B->SetFontFile("segoeui");
    else B->SetAspect(0.96f), B->SetFontFile("arial");
    Sized(B, 11);
  };
  Bold("P_NormalBold");
  Sized(New("P_Large", "P_Normal"), 13);
  Sized(New("P_LargeBold", "P_NormalBold"), 13);
  Bold("P_TitleBar");
  Sized(New("P_LargeTitleBar", "P_TitleBar"), 13);

  F = New("P_DigitWheel");
  F->SetWeight(0.2f), F->XSpacing = F->GetWeight(), F->SetFontFile("OpenSans-CondLight");
  Sized(F, 18);

  F = New("P_Monospaced");
  F->SetFontFile(SegoeAvailable ? "consola" : "lucon");
  Sized(F, 11);

  F = New("P_KXGlyphs");
  F->SetFlags(F->GetFlags() | QF_FONT_ALLGLYPHS), F->SetFilter(QFF_Sharper), F->SetHinting(QFH_Internal);
  F->SetFontFile("KXGlyphsEx");
  Sized(F, 16);
}

void QuickFontStart() {
  LoadGlyphhold();
  std::wstring Fonts = GetSpecialFolderPath(CSIDL_FONTS);
  if (Fonts.empty()) {
    wchar_t Temp[MAX_PATH + 1];
    const DWORD N = GetTempPathW(MAX_PATH + 1, Temp);
    Fonts.assign(Temp, N <= MAX_PATH ? N : 0);
  }
  AddFontFolder(Ansi(Fonts));
  AddFontFolder(Ansi(GetSharedDllFolder()) + "Artwork\\Fonts");
  BuildPresets();
}

void QuickFontStop() {
  FreePresets();
  UnloadGlyphhold();
  FontFolders.clear();
}

// ---------------------------------------------------------------------------
// Text into surfaces

void DrawQuickText(TDIBSurface& S, TQuickFont* Font, const String& Text, double (&Rect)[4], uint32_t Flags,
                   uint32_t Color, int32_t Opacity) {
  const uint32_t Measure = Flags & 0x300000;
  Opacity = std::clamp(Opacity, 0, 256);  // callers pass up to 272
  if (Opacity < 1 && !Measure) return;
  const bool Cut = Flags & 0x40000;
  const TRect Kept = SurfaceGetClip(S);
  if (Cut) {
    const TRect R{RoundEven(Rect[0]), RoundEven(Rect[1]), RoundEven(Rect[2]), RoundEven(Rect[3])};
    if (!SurfaceIntersectClip(S, R, 3)) {
      SurfaceSetClip(S, Kept, 3);
      if (Measure) Rect[0] = Rect[1] = Rect[2] = Rect[3] = 0;
      return;
    }
  }
  const TRect Clip = SurfaceGetClip(S);
  IQFFontObject* F = Font ? Font->Handle() : nullptr;
  if (F) {
    TQFRequest Q{};
    const bool Drawable = S.BytesPerPixel == 4 && S.Stride > 0 && !SurfaceClipEmpty(S);
    if (Drawable) {
      Q.Dest = S.PixelAddress(Clip.Left, Clip.Top);
      Q.Stride = uint32_t(S.Stride);
      Q.ClipWidth = uint32_t(Clip.Width()), Q.ClipHeight = uint32_t(Clip.Height());
    }
    const double RefY = Clip.Top - Font->YOffset;
    Q.Left = Rect[0] - Clip.Left, Q.Right = Rect[2] - Clip.Left;
    Q.Top = Rect[1] - RefY, Q.Bottom = Rect[3] - RefY;
    Q.Text = reinterpret_cast<const char16_t*>(Text.c_str());
    Q.Color = Color, Q.Opacity = Opacity, Q.Flags = Flags;
    Q.XSpacing = Font->XSpacing, Q.YSpacing = Font->YSpacing, Q.MaxXSpacing = Font->MaxXSpacing;
    F->TextRequest(&Q);
    if (Measure) {
      const double Y0 = (Flags & 0x200000) ? Clip.Top : RefY;
      Rect[0] = Q.Left + Clip.Left, Rect[2] = Q.Right + Clip.Left;
      Rect[1] = Q.Top + Y0, Rect[3] = Q.Bottom + Y0;
    }
  } else if (Measure) {
    Rect[0] = Rect[1] = Rect[2] = Rect[3] = 0;  // nothing to measure with
  }
  // The kept clip goes back to the renderer too, which was cut to the rectangle.
  if (Cut) SurfaceSetClip(S, Kept, 3);
}

void DrawQuickTextInt(TDIBSurface& S, TQuickFont* Font, const String& Text, TRect& Rect, uint32_t Flags,
                      uint32_t Color, int32_t Opacity) {
  double R[4] = {double(Rect.Left), double(Rect.Top), double(Rect.Right), double(Rect.Bottom)};
  DrawQuickText(S, Font, Text, R, Flags, Color, Opacity);
  if (Flags & 0x300000) Rect = {RoundEven(R[0]), RoundEven(R[1]), RoundEven(R[2]), RoundEven(R[3])};
}
