// Unit QuickFont: the binding of the font-cache library, the scalable font
// description TQuickFont, the font folders and named presets, and text drawn into
// drawing surfaces through the cache's font objects.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "AnimCallback.h"
#include "Classes.h"
#include "Graphics.h"
#include "QuickFont_Def.h"
#include "SysUtils.h"
#include "Types.h"

struct TDIBSurface;

// ---------------------------------------------------------------------------
// The font-cache library's entries; all nil when it is not loaded.
namespace Glyphhold {
extern TFontCacheAcquireFont AcquireFont;
extern void*(VX_FONTCACHE_CALL* CleanUp)();
extern int32_t(VX_FONTCACHE_CALL* GetStats)();
extern void*(VX_FONTCACHE_CALL* AcquireSharedThreadBank)();
extern TAcquireSharedAnimTimer AcquireSharedAnimTimer;
}  // namespace Glyphhold

// Loads "Glyphhold_x64.dll" (64-bit build) or "Glyphhold.dll" once and binds the
// five entries; false when the library or an entry is missing (then all stay nil
// and the reporter is told once per failed load).
bool LoadGlyphhold();
void UnloadGlyphhold();
// Tells the user that the library is missing; a message box unless tests replace it.
extern std::function<void(const wchar_t* Text, const wchar_t* Caption)> GlyphholdReporter;

// The unit's start and stop, as steps of FoundationStart: the library, the font
// folders and the presets.
void QuickFontStart();
void QuickFontStop();

// The default face of new quick fonts of other units; "arial" unless changed.
extern AnsiString QuickFontDefaultFace;

// ---------------------------------------------------------------------------
class TQuickFont : public TPersistent {
public:
  TQuickFont();
  static TQuickFont* CreateUnnamed(TObject* Owner);
  static TQuickFont* CreatePreset(TObject* Owner) { return CreateUnnamed(Owner); }
  ~TQuickFont() override;

  void SetDefaults();
  using TPersistent::Assign;
  void Assign(const TPersistent* Source) override;
  void AssignFont(const TQuickFont* Source);
  void AssignVCLFont(const TFont* Font);
  void UpdateFromVCLFont(const TFont* Font);
  void InitFromFont(const TFont* Font) { UpdateFromVCLFont(Font); }

  const AnsiString& GetName() const { return FName; }
  void SetName(const AnsiString& Value);
  const AnsiString& GetFileName() const { return FFileName; }
  void SetFontFile(const AnsiString& Value);

  float GetHeight() const { return FParams.Height; }
  void SetHeight(float Value);
  float GetSize() const { return float(FParams.Height / 1.3333333333333333); }
  void SetSize(float Value);
  float GetAspect() const { return FParams.Aspect; }
  void SetAspect(float V) { SetParam(FParams.Aspect, V); }
  float GetWeight() const { return FParams.Weight; }
  void SetWeight(float V) { SetParam(FParams.Weight, V); }
  float GetWeightAspect() const { return FParams.WeightAspect; }
  void SetWeightAspect(float V) { SetParam(FParams.WeightAspect, V > 0 ? V : 0); }
  float GetItalic() const { return FParams.Italic; }
  void SetItalic(float V) { SetParam(FParams.Italic, V); }
  float GetSharpness() const { return FParams.Sharpness; }
  void SetSharpness(float V) { SetParam(FParams.Sharpness, V); }
  TQFFilter GetFilter() const { return FParams.Filter; }
  void SetFilter(TQFFilter V) { SetParam(FParams.Filter, V); }
  TQFHinting GetHinting() const { return FParams.Hinting; }
  void SetHinting(TQFHinting V) { SetParam(FParams.Hinting, V); }
  uint32_t GetFlags() const { return FParams.Flags; }
  void SetFlags(uint32_t V) { SetParam(FParams.Flags, V); }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  const TQFParams& Params() const { return FParams; }
  bool Stale() const { return FStale; }
  // Stored only when the name is not a registered preset's.
  bool IsNotPreset() const;

  // Sent with every request; changing them never makes the font object stale.
  double XSpacing = 0, YSpacing = 0, MaxXSpacing = 0, YOffset = 0;
  TNotifyEvent OnChange;

  // The cache's font object, acquired again when stale; nil without the library.
  IQFFontObject* Handle();

  // Measuring; zero without a font object.
  int32_t TextHeight(float Scale);
  float BodyHeight();
  int32_t TextOffsetY();
  int32_t LineStep();
  float LineHeightF();
  float ItalicOffset();
  void TextExtentF(const String& Text, double& Width, double& Height, uint32_t Flags, uint32_t Options);
  void MeasureText(const String& Text, int32_t& Width, int32_t& Height, uint32_t Flags);
  // CharPositions: Length(Text) + 1 entries; Rect: left, top, right, bottom in and out.
  void LayoutText(const String& Text, TQFCharPos* CharPositions, double (&Rect)[4], uint32_t Flags);

  int32_t VisualTextHeight() { return TextOffsetY(); }
  int32_t SpacedLineHeight() { return LineStep(); }
  float NaturalLineHeight() { return LineHeightF(); }
  float GetSlantOffset() { return ItalicOffset(); }
  void MeasureTextF(const String& Text, double& Width, double& Height, uint32_t Flags, uint32_t Options) {
    TextExtentF(Text, Width, Height, Flags, Options);
  }
  void LayoutCharPositions(const String& Text, TQFCharPos* CharPositions, double (&Rect)[4], uint32_t Flags) {
    LayoutText(Text, CharPositions, Rect, Flags);
  }

  // The measuring flags of a request: the bounding box, measuring only, no layout bits.
  static uint32_t MeasureFlags(uint32_t Flags);

private:
  template <class T>
  void SetParam(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed();
  void DoChange();
  void AcquireHandle();
  TQFMetrics Metrics();
  // A measuring request over the whole plane; false without a font object.
  bool Measure(const String& Text, uint32_t Flags, TQFRequest& R);

  friend class TPresetBuilder;
  IQFFontObject* FFontObject = nullptr;
  bool FStale = true;
  AnsiString FName, FFileName;
  TQFParams FParams{};
  TColor FColor = -1;
};

// ---------------------------------------------------------------------------
// Font folders (each ends with "\"; entry 0 is the system's) and the presets.
extern std::vector<AnsiString> FontFolders;
extern bool SegoeAvailable;
void AddFontFolder(AnsiString Folder);
int FindPreset(const AnsiString& Name);
TQuickFont* PresetAt(int Index);
int PresetCount();
// Takes Font; one of the same name is freed and replaced at its index.
void RegisterPreset(TQuickFont* Font);
// The fourteen presets, built from the folders as they are (tests set the folders
// first); the earlier presets are freed.
void BuildPresets();
void FreePresets();

// ---------------------------------------------------------------------------
// Text into a drawing surface; Rect is left, top, right, bottom, origin-relative.
// Opacity 0..256 (more counts as 256). With 0x100000 or 0x200000, Rect receives the
// measured box; 0x40000 cuts the clip to Rect while drawing.
void DrawQuickText(TDIBSurface& S, TQuickFont* Font, const String& Text, double (&Rect)[4], uint32_t Flags,
                   uint32_t Color, int32_t Opacity);
void DrawQuickTextInt(TDIBSurface& S, TQuickFont* Font, const String& Text, TRect& Rect, uint32_t Flags,
                      uint32_t Color, int32_t Opacity);
