/*
 * Runs CheckForbiddenFileName over a table of names and compares the whole returned string, so a
 * refused name shows up as the message text and an accepted one as its cleaned, possibly shortened
 * form.
 */
#include <gtest/gtest.h>

#include "UIHelpers.h"

TEST(FileNames, ForbiddenCharactersAndDeviceNames) {
  struct Case { std::wstring In, Out; };
  const Case cases[] = {
      {L"con", L"Forbidden filename"},
      {L"Lpt9", L"Forbidden filename"},
      {L"CO:N", L"Forbidden filename"},  // the colon goes first, then the name is a device
      {L"COM10", L"COM10"},
      {L"a:b?c*d\"e<f>g|h/i\\j", L"abcdefghij"},
      {L"tab\there", L"tabhere"},
      {L"caf\u00e9 \u4e2d", L"caf\u00e9 "},
      {std::wstring(200, L'x'), std::wstring(130, L'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckForbiddenFileName(c.In), c.Out);
}
