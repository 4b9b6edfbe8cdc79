/*
 * Maps Windows virtual keys and shift bits to the codes of the plugin interfaces, by arithmetic
 * where keys run in order and by table search elsewhere. Vst3VirtualKey asks VstVirtualKey first
 * and tries its own keys only when that answers 0, so both interfaces agree on the shared codes.
 * Nothing is stored between calls.
 */
#include "VstKeys.h"

#include <windows.h>

namespace {

struct TKeyPair {
  uint8_t Key;
  uint8_t Code;
};

// Backspace 1 ... alt 56, without the numeric pad and F1..F12, which run in order.
constexpr TKeyPair SharedKeys[] = {
    {VK_BACK, 1},      {VK_TAB, 2},       {VK_CLEAR, 3},      {VK_RETURN, 4},    {VK_PAUSE, 5},
    {VK_ESCAPE, 6},    {VK_SPACE, 7},     {VK_END, 9},        {VK_HOME, 10},     {VK_LEFT, 11},
    {VK_UP, 12},       {VK_RIGHT, 13},    {VK_DOWN, 14},      {VK_PRIOR, 15},    {VK_NEXT, 16},
    {VK_SELECT, 17},   {VK_PRINT, 18},    {VK_EXECUTE, 19},   {VK_SNAPSHOT, 20}, {VK_INSERT, 21},
    {VK_DELETE, 22},   {VK_HELP, 23},     {VK_MULTIPLY, 34},  {VK_ADD, 35},      {VK_SEPARATOR, 36},
    {VK_SUBTRACT, 37}, {VK_DECIMAL, 38},  {VK_DIVIDE, 39},    {VK_NUMLOCK, 52},  {VK_SCROLL, 53},
    {VK_SHIFT, 54},    {VK_CONTROL, 55},  {VK_MENU, 56},
};

// Both Windows keys answer 77, the number right after the 76 of F24.
constexpr TKeyPair Vst3Keys[] = {
    {VK_OEM_PLUS, 57},           {VK_APPS, 58},          {VK_MEDIA_PLAY_PAUSE, 59},
    {VK_MEDIA_STOP, 60},         {VK_MEDIA_PREV_TRACK, 61}, {VK_MEDIA_NEXT_TRACK, 62},
    {VK_VOLUME_UP, 63},          {VK_VOLUME_DOWN, 64},   {VK_LWIN, 77},
    {VK_RWIN, 77},
};

// The first code of a digit or letter: '0' is 128, and the letters follow the
// characters between '9' and 'A', as the published conversion counts them.
constexpr int16_t FirstAscii = 128;

}  // namespace

int32_t VstVirtualKey(uint32_t VirtualKey) {
  // The pad digits fill the gap that the table leaves between 23 and 34: VK_NUMPAD5 gives 24 + 5 =
  // 29.
  if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9) return 24 + int32_t(VirtualKey - VK_NUMPAD0);
  if (VirtualKey >= VK_F1 && VirtualKey <= VK_F12) return 40 + int32_t(VirtualKey - VK_F1);
  for (const TKeyPair& P : SharedKeys)
    if (P.Key == VirtualKey) return P.Code;
  return 0;
}

int16_t Vst3VirtualKey(uint32_t VirtualKey) {
  if (const int32_t Shared = VstVirtualKey(VirtualKey)) return int16_t(Shared);
  if (VirtualKey >= VK_F13 && VirtualKey <= VK_F24) return int16_t(65 + (VirtualKey - VK_F13));
  // 'A' gives 65 - 48 + 128 = 145 and 'Z' 170. Letter keys carry the upper-case character's value;
  // a lower-case 'a' has the value of VK_NUMPAD1 and would already have answered 25 above.
  if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z'))
    return int16_t(VirtualKey - '0' + FirstAscii);
  for (const TKeyPair& P : Vst3Keys)
    if (P.Key == VirtualKey) return P.Code;
  return 0;
}

int16_t Vst3Modifiers(uint32_t Shift) {
  int16_t M = 0;
  // Bits beyond these three are dropped: 9 gives 1.
  if (Shift & 1) M |= 1;  // kShiftKey
  if (Shift & 2) M |= 2;  // kAlternateKey
  if (Shift & 4) M |= 4;  // kCommandKey
  return M;
}
