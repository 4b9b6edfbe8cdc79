// Tab selectors and the pages they switch. The custom tab selector is a bordered
// control that lays out a row of quick buttons in one of fifteen shapes (the
// layout itself is the window-free ArrangeTabs); the sheet selector binds each
// tab to a page and keeps one page active. Pages are plain bordered sheets or
// vector sheets, which slide in and cross-fade the old picture when they become
// active.
#pragma once
#include <windows.h>

#include <functional>

#include "CommonQuickControls.h"
#include "QuickBtn.h"
#include "QuickLists.h"
#include "QuickTabSelectorRules.h"
#include "VectorPanel.h"

class TQuickCustomTabSelector : public TQuickBorderedControl {
public:
  explicit TQuickCustomTabSelector(TComponent* AOwner);
  ~TQuickCustomTabSelector() override;

  virtual TCustomQuickBtn* GetBtn(int Index) = 0;
  virtual void TabClick(TObject* Sender);
  virtual void Arrange();
  virtual void SetBtnStyle(TBtnFrameStyle Value);
  virtual int GetActiveIndex() = 0;
  virtual void SetActiveIndex(int Index) = 0;
  virtual void SelectNext(int Delta) = 0;

  // A tab button owned by Owner, on this selector, set up by the selector's options.
  TQuickBtn* CreateTabButton(TComponent* Owner, const String& Caption);
  void UpdateTabButton(TCustomQuickBtn* Btn, bool Active);

  int32_t GetTextSpacing() const { return FTextSpacing; }
  void SetTextSpacing(int32_t Value);
  int32_t GetBtnGap() const { return FBtnGap; }
  void SetBtnGap(int32_t Value);
  int32_t GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int32_t Value);
  TTabSelectorStyle GetStyle() const { return FStyle; }
  void SetStyle(TTabSelectorStyle Value);
  TBtnFrameStyle GetBtnStyle() const { return FBtnStyle; }
  TQuickBorderStyle GetBtnBorderStyle() const { return FBtnBorderStyle; }
  void SetBtnBorderStyle(TQuickBorderStyle Value) { FBtnBorderStyle = Value; }
  TTabSelectorOptions GetOptions() const { return FOptions; }
  void SetOptions(TTabSelectorOptions Value);
  bool HasOption(TTabSelectorOption O) const { return HasTabOption(FOptions, O); }
  void SetOption(TTabSelectorOption O, bool On) { SetOptions(On ? FOptions | TabOption(O) : FOptions & ~TabOption(O)); }
  TColor GetBtnColor() const { return FBtnColor; }
  void SetBtnColor(TColor Value) { FBtnColor = Value; }
  TColor GetBtnPressedColor() const { return FBtnPressedColor; }
  void SetBtnPressedColor(TColor Value) { FBtnPressedColor = Value; }
  TColor GetTextPressedColor() const { return FTextPressedColor; }
  void SetTextPressedColor(TColor Value) { FTextPressedColor = Value; }
  // In the sheet selector it lists the pages.
  TQuickList* GetButtons() { return &FButtons; }
  // The display line width and scale of the selector's canvas.
  int32_t LineWidth();

  TNotifyEvent OnChange;
  TNotifyEvent OnArrange;

  void Paint() override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;
  TColor GetBackgroundColor() override;
  // The class library's wheel handler, for tests and the gallery.
  bool Wheel(TShiftState S, int Delta) { return DoMouseWheel(S, Delta, TPoint{0, 0}); }

protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool IsVectorBtnStyle() const { return FBtnStyle >= FS_VectorTransparent; }

  int32_t FTextSpacing = 10;
  int32_t FBtnGap = 0;
  int32_t FMaxWidth = 0;
  TQuickList FButtons{true};
  TTabSelectorStyle FStyle = tsNormal;
  TBtnFrameStyle FBtnStyle = FS_GolFlat2;
  TQuickBorderStyle FBtnBorderStyle = TQuickBorderStyle::bsNone;
  TTabSelectorOptions FOptions = TabOption(tsShowPressed) | TabOption(tsStayDown);
  TColor FBtnColor = TColor(-1), FBtnPressedColor = TColor(-1), FTextPressedColor = TColor(-1);
};

class TQuickSheetSelector;

// What a page keeps of its selector: both page classes hold one.
struct TSheetLink {
  TCustomQuickBtn* Button = nullptr;  // its tab, owned by the page while it is listed
  String BtnHint;
  int32_t SheetIndex = 0;
  TQuickSheetSelector* Selector = nullptr;
};

// A page of a sheet selector: what both page classes keep of their selector.
class TSheetPage {
public:
  TSheetLink& SheetLink() { return FLink; }
  // Dir +2 or -2 shows the page (the sign is the direction of travel), +1 or -1 hides it.
  virtual void ShowSheet(TQuickCustomControl* Previous, int Dir) = 0;

  TCustomQuickBtn* GetButton() const { return FLink.Button; }
  const String& GetBtnHint() const { return FLink.BtnHint; }
  void SetBtnHint(const String& Value) { FLink.BtnHint = Value; }
  int32_t GetSheetIndex() const { return FLink.SheetIndex; }
  void SetSheetIndex(int32_t Value) { FLink.SheetIndex = Value; }
  TQuickSheetSelector* GetSelector() const { return FLink.Selector; }
  // Out of the old selector's list, into Value's.
  void SetSelector(TQuickSheetSelector* Value);

protected:
  ~TSheetPage() = default;
  TSheetLink FLink;
};

// The page interface of a control, or nil.
TSheetPage* SheetPageOf(TControl* Control);

using TSLChanging = std::function<void(TObject* Sender, TQuickCustomControl*& Value)>;

class TQuickSheetSelector : public TQuickCustomTabSelector {
public:
  explicit TQuickSheetSelector(TComponent* AOwner);
  ~TQuickSheetSelector() override;

  TCustomQuickBtn* GetBtn(int Index) override;
  void TabClick(TObject* Sender) override;
  // The sheet selector's layout: the tabs follow their pages, then the rows are arranged.
  void Arrange() override;
  int GetActiveIndex() override;
  void SetActiveIndex(int Index) override;
  void SelectNext(int Delta) override;
  void SelectSheet(int Index);

  TQuickCustomControl* GetActiveSheet() const { return FActiveSheet; }
  void SetActiveSheet(TQuickCustomControl* Value);
  int GetSheetCount() const { return FButtons.GetCount(); }
  TQuickCustomControl* GetSheet(int Index) const;
  // Called by a page's selector writer.
  void RegisterSheet(TQuickCustomControl* Sheet, bool Remove);

  TSLChanging OnChanging;

  void Loaded() override;

private:
  TQuickCustomControl* FActiveSheet = nullptr;
};

// A plain page: a bordered container filled with its colour.
class TQuickSheet : public TQuickBorderedControl, public TSheetPage {
public:
  explicit TQuickSheet(TComponent* AOwner);
  ~TQuickSheet() override;

  void ShowSheet(TQuickCustomControl* Previous, int Dir) override;

  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

// A scrollable vector page that slides in by 12 scaled pixels over 150 ms while the
// picture of the page before it fades out above it.
class TVectorSheet : public TVectorPanel, public TSheetPage {
public:
  explicit TVectorSheet(TComponent* AOwner);
  ~TVectorSheet() override;

  void ShowSheet(TQuickCustomControl* Previous, int Dir) override;

  float GetSlidePos() const { return FSlidePos; }
  int32_t GetSlideOffset() const { return FSlideOffset; }
  int32_t GetSlideDir() const { return FSlideDir; }
  int32_t GetSlideDistance() const { return FSlideDistance; }
  int32_t GetSnapshotAlpha() const { return FSnapshotAlpha; }
  TDIB* GetSnapshot() const { return FSnapshot; }
  bool IsSliding();
  TNotifyEvent OnVisibleChanged;

  void UpdateCaptionRect() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

private:
  static void SlideTick(void* Sheet);
  void SlideStep();
  // The page's padding and children follow SlidePos.
  void MoveSlideOffset();
  void EndSlide();
  void FreeSnapshot();

  float FSlidePos = 0;
  int32_t FSlideOffset = 0;
  int32_t FSlideDir = 0;
  TDIB* FSnapshot = nullptr;
  int32_t FSnapshotAlpha = 0;
  int32_t FSlideDistance = 0;
};
