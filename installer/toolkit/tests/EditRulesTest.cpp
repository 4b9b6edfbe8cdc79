#include "EditRules.h"

#include <gtest/gtest.h>

TEST(EditAcceptsChar, EachModeTakesItsOwnCharacters) {
  struct Case {
    int mode;
    wchar_t c;
    const wchar_t* text;
    bool taken;
  };
  const Case cases[] = {
      {imFree, L'a', L"", true},       {imFree, L'~', L"", true},       {imFree, 0x7F, L"", false},
      {imFree, 0x1B, L"", false},      {imFree, L'\b', L"", false},     {imFree, L'\x4E2D', L"", false},
      {imPassword, L'x', L"", true},   {imReadOnly, L'a', L"", false},  {imReadOnly, L'1', L"", false},
      {imInteger, L'7', L"", true},    {imInteger, L'-', L"3", true},   {imInteger, L'.', L"", false},
      {imInteger, L'a', L"", false},   {imInteger, L'/', L"", false},   {imDecimal, L'.', L"1", true},
      {imDecimal, L'.', L"1.5", false}, {imDecimal, L'-', L"1.5", true}, {imDecimal, L'/', L"1.5", true},
      {imDecimal, L'9', L"", true},    {imDecimal, L',', L"", false},   {imDecimal, L':', L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditAcceptsChar(c.mode, c.c, c.text), c.taken) << c.mode << " " << static_cast<int>(c.c);
}

TEST(EditMenuStates, FollowSelectionClipboardAndMode) {
  struct Case {
    int mode;
    bool selection, clipboard, empty;
    std::array<int, 5> states;
  };
  const Case cases[] = {
      {imFree, false, false, true, {-1, -1, -1, 0, -1}},
      {imFree, true, true, false, {0, 0, 0, 0, 0}},
      {imFree, false, true, false, {-1, -1, 0, 0, 0}},
      {imReadOnly, true, true, false, {-1, 0, -1, 0, 0}},  // copy and select all only
      {imInteger, true, false, false, {0, 0, -1, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditMenuStates(c.mode, c.selection, c.clipboard, c.empty), c.states) << c.mode;
}
