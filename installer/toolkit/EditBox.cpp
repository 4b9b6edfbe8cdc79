#include "EditBox.h"

#include <algorithm>
#include <cmath>

#include "EditRules.h"
#include "PopupMenu.h"
#include "RuntimeClipboard.h"
#include "SkinWindow.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
constexpr float kPadX = 3, kPadY = 2;  // text inset from the element's edge
constexpr float kBarSize = 10;          // thickness of a scroll bar
constexpr UINT kBlinkInterval = 500;
constexpr int kWheelLines = 3;
// A composition result longer than this is no typing: it is refused.
constexpr LONG kMaxCompositionBytes = 64 * 1024;
constexpr int kBarHorizontal = 1, kBarVertical = 2;

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

Text ImeResult(HWND window) {
  HIMC context = ImmGetContext(window);
  if (!context) return {};
  Text text;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0 && bytes <= kMaxCompositionBytes) {
    text.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
    const LONG got = ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), bytes);
    text.resize(got > 0 ? std::min(text.size(), static_cast<size_t>(got) / sizeof(wchar_t)) : 0);
  }
  ImmReleaseContext(window, context);
  return text;
}
}  // namespace

std::function<Text(HWND)> EditBox::CompositionResult = ImeResult;

EditBox::EditBox() = default;

EditBox::~EditBox() {
  Destroy();
  ReleaseResources();
}

void EditBox::MakeFont(const EditBoxOptions& o) {
  if (o.fontName.empty() && !o.fontSize && !o.fontStyle) {
    FFont = DefaultFont;
    FOwnFont = false;
    return;
  }
  const Text family = o.fontName.empty() && DefaultFont ? FontFamilyName(DefaultFont) : o.fontName;
  FFont = CreateFont(family, o.fontSize.value_or(12.0f), o.fontStyle.value_or(0), UnitPixel);
  FOwnFont = FFont != nullptr;
  if (!FFont) FFont = DefaultFont;  // a family the system lacks: still a usable box
}

void EditBox::ReleaseResources() {
  if (FOwnFont && FFont) GdipDeleteFont(FFont);
  FFont = nullptr;
  FOwnFont = false;
}

EditBox* EditBox::Create(HWND window, float x, float y, float width, float height, const EditBoxOptions& o) {
  if (IsCreated()) return this;
  ReleaseResources();
  MakeFont(o);
  FTextColour = o.textColour;
  FBackground = o.backgroundColour;
  FSelectionColour = o.selectionColour;
  FMode = o.mode;
  FMask = o.mask.empty() ? Text(L"*") : o.mask;
  FScrollBarFlags = o.multiLine ? o.scrollBars.value_or(kBarHorizontal | kBarVertical) : 0;
  FScrollX = FScrollY = 0;
  FAnchor = FCaret = {};
  FBuffer.SetText(o.text, o.multiLine, FMode, FMask);
  FFormat.Create(StringFormatFlagsNoFontFallback | StringFormatFlagsMeasureTrailingSpaces | StringFormatFlagsNoClip,
                 LANG_NEUTRAL);
  FFormat.SetTrimming(StringTrimmingNone);
  const REAL tab = 32;
  GdipSetStringFormatTabStops(FFormat.Handle(), 0, 1, &tab);
  ElementOptions options;
  options.id = 9;
  options.systemCursor = 32513;  // IDC_IBEAM
  options.focusable = o.focusable;
  return Element::Create(window, {x, y, width, height}, options) ? this : nullptr;
}

// Geometry.

ElementRect EditBox::TextArea() const {
  const ElementRect r = Rect();
  const bool v = FVerticalBar && FVerticalBar->Visible(), h = FHorizontalBar && FHorizontalBar->Visible();
  return {0, 0, std::max(0.0f, r.width - (v ? kBarSize : 0)), std::max(0.0f, r.height - (h ? kBarSize : 0))};
}

float EditBox::TextTop() const {
  if (MultiLine()) return kPadY;
  return std::floor((TextArea().height - FBuffer.LineHeight()) / 2);
}

void EditBox::PlaceScrollBars() {
  const ElementRect r = Rect();
  const bool both = (FScrollBarFlags & kBarHorizontal) && (FScrollBarFlags & kBarVertical);
  if (FVerticalBar)
    FVerticalBar->Move(r.x + r.width - kBarSize, r.y, kBarSize, r.height - (both ? kBarSize : 0));
  if (FHorizontalBar)
    FHorizontalBar->Move(r.x, r.y + r.height - kBarSize, r.width - (both ? kBarSize : 0), kBarSize);
}

// Measuring: the box's font and format on its own canvas.

EditTextSize EditBox::MeasureDisplay(const Text& text) const {
  if (!FFont || !Graphics()) return {};
  const RectF layout(0, 0, 1e6f, 1e6f);
  RectF bounds;
  GdipMeasureString(Graphics(), text.c_str(), static_cast<INT>(text.size()), FFont, &layout, FFormat.Handle(),
                    &bounds, nullptr, nullptr);
  if (text.empty()) bounds.Width = 0;
  if (bounds.Height <= 0) GdipGetFontHeight(FFont, Graphics(), &bounds.Height);
  return {bounds.Width, bounds.Height};
}

// Where a column starts on its line, measured over the laid-out characters.
float EditBox::ColumnX(int line, int column) const {
  if (!FFont || !Graphics()) return 0;
  Text display = FBuffer.LineText(line, true);
  int at = FBuffer.DisplayColumn(line, column);
  // Before the first character: where a glyph would begin on an empty line.
  const bool leading = at == 0;
  if (display.empty()) display = L"H";
  const CharacterRange range(0, leading ? 1 : at);
  GpStringFormat* format = nullptr;
  if (GdipCloneStringFormat(FFormat.Handle(), &format) != Ok) return 0;
  GdipSetStringFormatMeasurableCharacterRanges(format, 1, &range);
  GpRegion* region = nullptr;
  float x = 0;
  if (GdipCreateRegion(&region) == Ok) {
    const RectF layout(0, 0, 1e6f, 1e6f);
    if (GdipMeasureCharacterRanges(Graphics(), display.c_str(), static_cast<INT>(display.size()), FFont, layout,
                                   format, 1, &region) == Ok) {
      RectF b;
      GdipGetRegionBounds(region, Graphics(), &b);
      x = leading ? b.X : b.X + b.Width;
    }
    GdipDeleteRegion(region);
  }
  GdipDeleteStringFormat(format);
  return x;
}

void EditBox::Remeasure() {
  FBuffer.Measure([this](const Text& t) { return MeasureDisplay(t); });
}

EditPosition EditBox::HitTest(float x, float y) {
  const ElementRect r = Rect();
  const float localX = x - r.x - kPadX + FScrollX, localY = y - r.y - TextTop() + FScrollY;
  const int lineHeight = std::max(1, FBuffer.LineHeight());
  const int line = std::clamp(static_cast<int>(std::floor(localY / lineHeight)) + 1, 1, FBuffer.LineCount());
  // The nearest gap between characters.
  const int length = FBuffer.Line(line).length;
  int best = 0;
  float bestDistance = std::fabs(ColumnX(line, 0) - localX);
  for (int c = FBuffer.NextColumn(line, 0); c > best && c <= length; c = FBuffer.NextColumn(line, c)) {
    const float d = std::fabs(ColumnX(line, c) - localX);
    if (d > bestDistance) break;  // moving away again
    bestDistance = d;
    best = c;
    if (c == length) break;
  }
  return {line, best};
}

// Scrolling, caret and scroll bars.

void EditBox::CaretFromPosition() {
  const ElementRect area = TextArea();
  const float lineHeight = static_cast<float>(FBuffer.LineHeight());
  const float cx = ColumnX(FCaret.line, FCaret.column), cy = FBuffer.Line(FCaret.line).y;
  const float visibleWidth = std::max(1.0f, area.width - 2 * kPadX - 1);
  if (cx - FScrollX < 0) FScrollX = static_cast<int>(std::floor(cx));
  if (cx - FScrollX > visibleWidth) FScrollX = static_cast<int>(std::ceil(cx - visibleWidth));
  if (MultiLine()) {
    const float visibleHeight = std::max(lineHeight, area.height - 2 * kPadY);
    if (cy - FScrollY < 0) FScrollY = static_cast<int>(std::floor(cy));
    if (cy + lineHeight - FScrollY > visibleHeight) FScrollY = static_cast<int>(std::ceil(cy + lineHeight - visibleHeight));
  } else {
    FScrollY = 0;
  }
  FScrollX = std::max(0, FScrollX);
  FScrollY = std::max(0, FScrollY);
  FCaretRect = {kPadX + cx - FScrollX, TextTop() + cy - FScrollY, 1, lineHeight + 3};
  // The input method's window follows the caret.
  if (FFocused) {
    const ElementRect r = Rect();
    SetCaretPos(static_cast<int>(r.x + FCaretRect.x), static_cast<int>(r.y + FCaretRect.y));
  }
}

void EditBox::UpdateScrollBars() {
  const ElementRect area = TextArea();
  if (FVerticalBar) {
    FVerticalBar->SetMaximum(std::max(0, static_cast<int>(FBuffer.TotalHeight() + 2 * kPadY - area.height)));
    FVerticalBar->SetSmallStep(std::max(1, FBuffer.LineHeight()));
    FVerticalBar->SetPageStep(static_cast<int>(area.height));
    FScrollY = std::min(FScrollY, FVerticalBar->Maximum());
    FVerticalBar->SetPosition(FScrollY);
  }
  if (FHorizontalBar) {
    FHorizontalBar->SetMaximum(std::max(0, static_cast<int>(FBuffer.TotalWidth() + 2 * kPadX + 1 - area.width)));
    FHorizontalBar->SetSmallStep(std::max(1, FBuffer.ReferenceWidth()));
    FHorizontalBar->SetPageStep(static_cast<int>(area.width));
    FScrollX = std::min(FScrollX, FHorizontalBar->Maximum());
    FHorizontalBar->SetPosition(FScrollX);
  }
}

void EditBox::Refresh() {
  CaretFromPosition();
  UpdateScrollBars();
  Paint();
}

// Painting: background, then per visible line the selection and the text,
// then the caret.

void EditBox::Paint() {
  GpGraphics* g = BeginTransition();
  if (!g) return;
  const ElementRect area = TextArea();
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(FBackground, &brush) == Ok) {
    GdipFillRectangle(g, brush, 0, 0, Rect().width, Rect().height);
    GdipDeleteBrush(brush);
  }
  GdipSetClipRect(g, area.x, area.y, area.width, area.height, CombineModeReplace);
  const EditPosition from = FCaret.line < FAnchor.line || (FCaret.line == FAnchor.line && FCaret.column < FAnchor.column)
                                ? FCaret
                                : FAnchor;
  const EditPosition to = from == FCaret ? FAnchor : FCaret;
  const float lineHeight = static_cast<float>(FBuffer.LineHeight());
  const float originX = kPadX - FScrollX, originY = TextTop() - FScrollY;
  GpSolidFill* text = nullptr;
  GpSolidFill* selection = nullptr;
  GdipCreateSolidFill(FTextColour, &text);
  GdipCreateSolidFill(FSelectionColour, &selection);
  for (int n = 1; n <= FBuffer.LineCount(); ++n) {
    const float y = originY + FBuffer.Line(n).y;
    if (y + lineHeight < 0 || y > area.height) continue;
    if (HasSelection() && n >= from.line && n <= to.line && selection) {
      const float left = ColumnX(n, n == from.line ? from.column : 0);
      // A selected line break shows as a little room after the line.
      const float right = n == to.line ? ColumnX(n, to.column) : ColumnX(n, FBuffer.Line(n).length) + 4;
      GdipFillRectangle(g, selection, originX + left, y, right - left, lineHeight);
    }
    const Text shown = FBuffer.LineText(n, true);
    if (!shown.empty() && text && FFont) {
      const RectF layout(originX, y, 1e6f, lineHeight + 2);
      GdipDrawString(g, shown.c_str(), static_cast<INT>(shown.size()), FFont, &layout, FFormat.Handle(), text);
    }
  }
  if (text) GdipDeleteBrush(text);
  if (selection) GdipDeleteBrush(selection);
  if (FFocused && FCaretVisible && GdipCreateSolidFill(0xFF000000, &brush) == Ok) {
    GdipFillRectangle(g, brush, FCaretRect.x, FCaretRect.y, FCaretRect.width, FCaretRect.height);
    GdipDeleteBrush(brush);
  }
  GdipResetClip(g);
  StartTransition();
}

// Editing.

Text EditBox::SelectedText() const { return FBuffer.Substring(AnchorOffset(), CaretOffset()); }

void EditBox::FireChange() {
  if (!OnChange) return;
  const auto call = OnChange;
  call(Parent(), this);
}

bool EditBox::DeleteSelection(bool backwards) {
  if (FMode == imReadOnly) return false;
  int a = AnchorOffset(), b = CaretOffset();
  if (a == b) {
    if (!backwards || b == 0) return false;
    // The character before the caret, or the line break before the line.
    a = FCaret.column > 0 ? FBuffer.ColumnToOffset(FCaret.line, FBuffer.PreviousColumn(FCaret.line, FCaret.column))
                          : b - 2;
  }
  const int start = FBuffer.CharacterStart(std::min(a, b));
  FBuffer.DeleteRange(a, b);
  const auto p = FBuffer.OffsetToPosition(start);
  FCaret = FAnchor = {p.line, p.column};
  Remeasure();
  FireChange();
  Refresh();
  return true;
}

void EditBox::InsertText(const Text& text) {
  if (FMode == imReadOnly) return;
  Text insert;
  for (wchar_t c : text)
    if (MultiLine() || (c != L'\r' && c != L'\n')) insert.push_back(c);
  if (HasSelection()) {
    const int start = FBuffer.CharacterStart(std::min(AnchorOffset(), CaretOffset()));
    FBuffer.DeleteRange(AnchorOffset(), CaretOffset());
    const auto p = FBuffer.OffsetToPosition(start);
    FCaret = FAnchor = {p.line, p.column};
  }
  const int at = CaretOffset();
  FBuffer.InsertAt(at, insert);
  const auto p = FBuffer.OffsetToPosition(at + static_cast<int>(insert.size()));
  FCaret = FAnchor = {p.line, p.column};
  Remeasure();
  FireChange();
  Refresh();
}

void EditBox::SetEditText(const Text& text, bool toEnd) {
  FBuffer.SetText(text, MultiLine(), FMode, FMask);
  FScrollX = FScrollY = 0;
  FCaret = FAnchor = {};
  if (toEnd) {
    const int last = FBuffer.LineCount();
    FCaret = FAnchor = {last, FBuffer.Line(last).length};
  }
  Remeasure();
  Refresh();
  FireChange();
}

void EditBox::SetMode(int mode) {
  FMode = mode;
  FBuffer.SetText(Text(FBuffer.WholeText()), MultiLine(), mode, FMask);
  Remeasure();
  Refresh();
}

void EditBox::SetTextColour(ARGB colour) {
  FTextColour = colour;
  Paint();
}

void EditBox::SetBackgroundColour(ARGB colour) {
  FBackground = colour;
  Paint();
}

void EditBox::Copy() const {
  const Text selected = SelectedText();
  if (!selected.empty()) rt::SetClipboardText(selected, Window());
}

void EditBox::SelectAll() {
  const int last = FBuffer.LineCount();
  FAnchor = {1, 0};
  FCaret = {last, FBuffer.Line(last).length};
  Refresh();
}

void EditBox::SelectWord() {
  const Text line = FBuffer.LineText(FCaret.line);
  if (line.empty()) return;
  int at = std::min(FCaret.column, static_cast<int>(line.size()) - 1);
  const bool word = IsWordChar(line[at]);
  int from = at, to = at + 1;
  while (from > 0 && IsWordChar(line[from - 1]) == word) --from;
  while (to < static_cast<int>(line.size()) && IsWordChar(line[to]) == word) ++to;
  FAnchor = {FCaret.line, FBuffer.ClampColumn(FCaret.line, from)};
  FCaret = {FCaret.line, FBuffer.ClampColumn(FCaret.line, to)};
  Refresh();
}

void EditBox::MoveCaret(EditPosition to, bool extend) {
  to.line = std::clamp(to.line, 1, FBuffer.LineCount());
  to.column = FBuffer.ClampColumn(to.line, to.column);
  FCaret = to;
  if (!extend) FAnchor = to;
  Refresh();
}

LRESULT EditBox::KeyDown(WPARAM key, LPARAM, bool fromMenu) {
  if (KeyHeld(VK_CONTROL) || fromMenu) {
    if (FMode == imPassword) return 0;
    switch (key) {
      case 'A': SelectAll(); return 0;
      case 'C': Copy(); return 0;
      case 'V': {
        const Text pasted = rt::ClipboardText();
        if (!pasted.empty()) InsertText(pasted);
        return 0;
      }
      case 'X':
        if (FMode == imReadOnly) return -1;
        Copy();
        DeleteSelection();
        return 0;
      default: return -1;
    }
  }
  const bool shift = KeyHeld(VK_SHIFT);
  const int lineLength = FBuffer.Line(FCaret.line).length;
  switch (key) {
    case VK_RETURN:
      if (!MultiLine()) return -1;
      InsertText(L"\r\n");
      return 0;
    case VK_BACK: DeleteSelection(true); return 0;
    case VK_DELETE: DeleteSelection(); return 0;
    case VK_HOME: MoveCaret({FCaret.line, 0}, shift); return 0;
    case VK_END: MoveCaret({FCaret.line, lineLength}, shift); return 0;
    case VK_LEFT:
      if (FCaret.column > 0) MoveCaret({FCaret.line, FBuffer.PreviousColumn(FCaret.line, FCaret.column)}, shift);
      else if (FCaret.line > 1) MoveCaret({FCaret.line - 1, FBuffer.Line(FCaret.line - 1).length}, shift);
      else MoveCaret(FCaret, shift);
      return 0;
    case VK_RIGHT:
      if (FCaret.column < lineLength) MoveCaret({FCaret.line, FBuffer.NextColumn(FCaret.line, FCaret.column)}, shift);
      else if (FCaret.line < FBuffer.LineCount()) MoveCaret({FCaret.line + 1, 0}, shift);
      else MoveCaret(FCaret, shift);
      return 0;
    case VK_UP: MoveCaret({FCaret.line - 1, FCaret.column}, shift); return 0;
    case VK_DOWN: MoveCaret({FCaret.line + 1, FCaret.column}, shift); return 0;
    default: return -1;
  }
}

void EditBox::TypeCharacter(wchar_t c) {
  if (!FImeEcho.empty() && FImeEcho.front() == c) {
    FImeEcho.erase(0, 1);
    return;
  }
  FImeEcho.clear();
  if (EditAcceptsChar(FMode, c, FBuffer.WholeText())) InsertText(Text(1, c));
}

void EditBox::ShowContextMenu() {
  PopupMenu& menu = EditContextMenu();
  const auto states = EditMenuStates(FMode, HasSelection(), !rt::ClipboardText().empty(), FBuffer.Length() == 0);
  for (int i = 0; i < 5; ++i)
    if (i != 3) menu.SetEntryState(i + 1, states[i]);
  menu.Popup(Window());
}

LRESULT EditBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT preview = PreviewMessage(message, wParam, lParam);
  if (preview != -1) return preview;
  const HWND window = Window();
  switch (message) {
    case WM_CREATE:
      if (MultiLine()) {
        ScrollBarOptions vertical;
        vertical.horizontal = false;
        vertical.visible = (FScrollBarFlags & kBarVertical) != 0;
        FVerticalBar = std::make_unique<ScrollBar>();
        FVerticalBar->Create(this, {0, 0, kBarSize, kBarSize * 3}, vertical);
        FVerticalBar->OnChange = [this](Element*, int position) {
          FScrollY = position;
          Paint();
        };
        ScrollBarOptions horizontal;
        horizontal.visible = (FScrollBarFlags & kBarHorizontal) != 0;
        FHorizontalBar = std::make_unique<ScrollBar>();
        FHorizontalBar->Create(this, {0, 0, kBarSize * 3, kBarSize}, horizontal);
        FHorizontalBar->OnChange = [this](Element*, int position) {
          FScrollX = position;
          Paint();
        };
        PlaceScrollBars();
      }
      Remeasure();
      Refresh();
      return -1;
    case WM_DESTROY:
      KillTimer(window, reinterpret_cast<UINT_PTR>(this));
      if (FFocused) DestroyCaret();
      if (FSavedContext) ImmAssociateContext(window, FSavedContext);
      FSavedContext = nullptr;
      FFocused = false;
      FFormat.Delete();
      return -1;
    case WM_PAINT:
      Paint();
      return -1;
    case WM_TIMER:
      FCaretVisible = !FCaretVisible;
      Paint();
      return -1;
    case emCanFocus:
      return 1;
    case emFocusGained:
      FFocused = true;
      FCaretVisible = true;
      KillTimer(window, reinterpret_cast<UINT_PTR>(this));
      SetTimer(window, reinterpret_cast<UINT_PTR>(this), kBlinkInterval, nullptr);
      CreateCaret(window, nullptr, 1, FBuffer.LineHeight() + 3);
      // Only free text takes the input method; the other modes want plain keys.
      if (FMode != imFree && !FSavedContext) FSavedContext = ImmAssociateContext(window, nullptr);
      Refresh();
      return -1;
    case emFocusLost:
      if (FSavedContext) ImmAssociateContext(window, FSavedContext);
      FSavedContext = nullptr;
      KillTimer(window, reinterpret_cast<UINT_PTR>(this));
      DestroyCaret();
      FFocused = false;
      FCaretVisible = false;
      FDragging = false;
      FAnchor = FCaret;
      Refresh();
      return -1;
    case WM_MOUSEWHEEL: {
      if (!MultiLine()) return -1;
      if (FVerticalBar && DispatchElementMessage(FVerticalBar.get(), message, wParam, lParam) != -1) return 0;
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      const int most = std::max(0, static_cast<int>(FBuffer.TotalHeight() + 2 * kPadY - TextArea().height));
      FScrollY = std::clamp(FScrollY - notches * FBuffer.LineHeight() * kWheelLines, 0, most);
      if (FVerticalBar) FVerticalBar->SetPosition(FScrollY);
      Paint();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!FDragging || FWordSelected) return -1;
      FCaret = HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      Refresh();
      return -1;
    case WM_LBUTTONDOWN:
      if (wParam == kDoubleClickMark && FMode != imPassword) {
        FWordSelected = true;
        FDragging = false;
        SelectWord();
        return -1;
      }
      FWordSelected = false;
      FCaret = FAnchor = HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      FDragging = true;
      Refresh();
      return -1;
    case WM_LBUTTONUP:
      FDragging = false;
      FWordSelected = false;
      return -1;
    case WM_RBUTTONUP:
      if (FMode != imPassword) ShowContextMenu();
      return -1;
    case WM_COMMAND:
      return KeyDown(LOWORD(wParam), lParam, true);
    case WM_KEYDOWN:
      if (wParam != VK_PROCESSKEY) FImeEcho.clear();
      return KeyDown(wParam, lParam);
    case WM_CHAR:
      TypeCharacter(static_cast<wchar_t>(wParam));
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        const Text result = CompositionResult ? CompositionResult(window) : Text();
        InsertText(result);
        FImeEcho.clear();
        for (wchar_t c : result)
          if (c > 0x1B && c < 0x7F) FImeEcho.push_back(c);
      }
      return -1;
    case emResized:
      PlaceScrollBars();
      Remeasure();
      Refresh();
      return -1;
    case WM_SETTEXT:
      SetEditText(wParam ? reinterpret_cast<const wchar_t*>(wParam) : L"", lParam == 1);
      return 1;
    case WM_GETTEXT: {
      // Bounded by the caller's buffer, always zero-ended.
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      if (!out || wParam == 0) return 0;
      const size_t n = std::min(static_cast<size_t>(wParam) - 1, FBuffer.WholeText().size());
      std::copy_n(FBuffer.WholeText().c_str(), n, out);
      out[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case emAlphaChanged:
      Paint();
      return -1;
    default:
      return -1;
  }
}
