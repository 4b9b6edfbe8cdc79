#pragma once
// The combo box's line rules that need no window: separator lines, the line of a
// value and the value of a line, and the wrapping steps of the wheel and the X
// buttons. Every build.
#include <cstdint>

#include "Classes.h"

// A line beginning with "-" separates; it is no value.
bool IsComboSeparator(const String& Line);
// The number of value lines.
int ComboValueCount(const TStrings& Lines);
// The line of value V (V first limited to the line count - 1); the line count when
// there are not enough value lines.
int ComboLineOfValue(const TStrings& Lines, int32_t V);
// Line L minus the separators among lines 0..L.
int32_t ComboValueOfLine(const TStrings& Lines, int L);
// Value + Step wrapped into 0..Count-1; Value unchanged when Count < 1.
int32_t ComboWrap(int32_t Value, int32_t Step, int32_t Count);
// Every "&" doubled, so the caption shows it and takes no accelerator.
String ComboCaptionText(const String& Line);
