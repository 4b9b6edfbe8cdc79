// ZIP entry names: an accepted name stays inside the target folder: a relative
// path of plain components, none empty, "." or "..", without a drive or stream
// colon, and a second pass over it gives itself.
#include "FuzzCheck.h"
#include "ZipEntryPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Names reach the rule as UTF-16 text: two bytes a character.
  Text Name;
  for (size_t i = 0; i + 1 < Size; i += 2) Name += wchar_t(Data[i] | (Data[i + 1] << 8));
  rt::TZipEntryPath Out;
  if (!rt::MakeZipEntryPath(Name, Out)) return 0;
  const Text& R = Out.relative;
  FUZZ_CHECK(R.find(L':') == Text::npos && R.find(L'/') == Text::npos);
  FUZZ_CHECK(R.empty() || (R.front() != L'\\' && R.back() != L'\\'));
  size_t Start = 0;
  while (Start <= R.size() && !R.empty()) {
    size_t End = R.find(L'\\', Start);
    if (End == Text::npos) End = R.size();
    const Text Part = R.substr(Start, End - Start);
    FUZZ_CHECK(!Part.empty() && Part != L"." && Part != L"..");
    for (wchar_t C : Part) FUZZ_CHECK(C >= 32);
    Start = End + 1;
  }
  rt::TZipEntryPath Again;
  FUZZ_CHECK(rt::MakeZipEntryPath(R + (Out.folder ? L"\\" : L""), Again));
  FUZZ_CHECK(Again.relative == R && Again.folder == Out.folder);
  return 0;
}
