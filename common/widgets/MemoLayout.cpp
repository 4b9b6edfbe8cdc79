#include "MemoLayout.h"

void TMemoLayout::Layout(const String&, const TMemoLayoutInput& In, ITextLayoutEngine&) { Input = In; }
void TMemoLayout::Clear() { CharPos.clear(); }
int32_t TMemoLayout::TextLength() const { return CharPos.size() >= 2 ? int32_t(CharPos.size()) - 2 : 0; }
TQFCharPos TMemoLayout::GetCharPos(int32_t) const { return {float(Input.Margin.X), float(Input.Margin.X), float(Input.Margin.Y)}; }
int32_t TMemoLayout::PosFromPoint(float, float, int32_t, int32_t) const { return 0; }
int32_t TMemoLayout::VerticalTarget(float, float, int32_t) const { return 0; }
void TMemoLayout::CaretPoint(int32_t, float& X, float& Y) const { X = float(Input.Margin.X), Y = float(Input.Margin.Y); }
std::vector<TMemoBox> TMemoLayout::SelectionRuns(int32_t, int32_t) const { return {}; }
TMemoVisibleText TMemoLayout::VisibleText(const String& Shown, int32_t, int32_t) const { return {Shown, 0, 0}; }
int32_t TMemoLayout::ZoomScrollPos(int32_t, int32_t, int32_t) const { return 0; }
uint32_t MemoTextFlags(TAlignment, TQuickMemoOptions, TQuickMemoAccessMode) { return 0x8000; }
float MemoZoomHeight(float Height, int32_t, int32_t) { return Height; }
int32_t MemoCaretAlpha(uint32_t) { return 256; }
TRect MemoCaretRect(float, float, float, int32_t, int32_t, int32_t) { return {}; }
