// The display metrics' Windows side: the shared General settings (saved and
// restored around each test), the program's cursors and cursors from bitmaps.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "Controls.h"
#include "GlyphCursors.h"

namespace {

// The tests delete this whole key under HKEY_CURRENT_USER, so a TSavedGeneral has to exist before
// the first change.
const wchar_t GeneralKey[] = L"Software\\Brightmoor\\Shared\\General";

// Moves the General key's values aside for the test and back afterwards.
struct TSavedGeneral {
  std::vector<std::pair<std::wstring, std::vector<BYTE>>> Values;
  std::vector<DWORD> Types;
  bool Existed = false;
  TSavedGeneral() {
    HKEY K;
    // Existed stays false when there is no key, and the destructor then only deletes what the test
    // made.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, GeneralKey, 0, KEY_READ, &K) != ERROR_SUCCESS) return;
    Existed = true;
    for (DWORD I = 0;; ++I) {
      wchar_t Name[256];
      DWORD NameLen = 256, Type = 0, Size = 0;
      if (RegEnumValueW(K, I, Name, &NameLen, nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) break;
      std::vector<BYTE> Data(Size);
      // The first call put the name's length without its terminator here, so the buffer size is
      // set again before the second call fetches the data.
      NameLen = 256;
      RegEnumValueW(K, I, Name, &NameLen, nullptr, &Type, Data.data(), &Size);
      Values.emplace_back(Name, Data);
      Types.push_back(Type);
    }
    RegCloseKey(K);
  }
  ~TSavedGeneral() {
    // Deleted before the restore, so values the test added do not stay behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, GeneralKey);
    if (!Existed) return;
    HKEY K;
    RegCreateKeyExW(HKEY_CURRENT_USER, GeneralKey, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr);
    for (size_t I = 0; I < Values.size(); ++I)
      RegSetValueExW(K, Values[I].first.c_str(), 0, Types[I], Values[I].second.data(),
                     static_cast<DWORD>(Values[I].second.size()));
    RegCloseKey(K);
  }
};

void WriteGeneral(const wchar_t* Name, DWORD Value) {
  HKEY K;
  // Opens the key or creates it, as the test deletes it first. A failed ASSERT leaves this helper
  // only, not the test calling it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, GeneralKey, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(K, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof(Value));
  RegCloseKey(K);
}

}  // namespace

TEST(DispMetricsWin, LoadSettingsFeedsTheMetricsAndTheSettings) {
  // Declared first and so destroyed last, which restores the settings even if a check fails.
  TSavedGeneral Saved;
  RegDeleteTreeW(HKEY_CURRENT_USER, GeneralKey);
  // Creates the metrics that LoadDispSettings fills further down.
  QuickDispMetricsStart();
  static int Rebuilds = 0;
  Rebuilds = 0;
  RebuildCursorsHook = [] { ++Rebuilds; };
  WriteGeneral(L"Input device type", 2);
  WriteGeneral(L"Fancy animations", 3);
  WriteGeneral(L"Smoothing factor", 40);
  WriteGeneral(L"Main PPI", 120);
  WriteGeneral(L"Rounded PPI", 150);
  WriteGeneral(L"Cursors PPI", 100000);
  WriteGeneral(L"True PPI", 0xFFFFFFFF);  // -1: the measured or main's
  LoadDispSettings();
  EXPECT_EQ(InputDeviceType, 2);
  EXPECT_EQ(Rebuilds, 0) << "Flags 1: the cursors are not rebuilt";
  EXPECT_EQ(TouchSettingA, -1);
  EXPECT_EQ(TouchSettingB, 79);
  EXPECT_EQ(FancyAnimationLevel, 3);
  EXPECT_EQ(AnimationRate, 40);
  // 100000 is held to the upper limit of 400.
  EXPECT_EQ(CursorsPPI, 400);
  // The PPI is limited by the height of the screen the test runs on: 1080 lines allow 1080 * 96 /
  // 512 = 202, so 120 stands.
  EXPECT_EQ(MainDispMetrics->PPI, std::min(120, GetSystemMetrics(SM_CYSCREEN) * 96 / 512));
  // 150 lies nearer to 192 than to 96.
  EXPECT_EQ(RoundedDispMetrics->PPI, 192);
  EXPECT_GE(MainDispMetrics->TruePPI, 96);
  EXPECT_LE(MainDispMetrics->TruePPI, 400);
  QuickDispMetricsStop();
  // Puts the global device type back to 0; the 1 keeps the cursors from being rebuilt.
  SetInputDeviceType(0, 1);
}

TEST(DispMetricsWin, ProgramCursorsFallBackToSystemCursors) {
  QuickDispMetricsStart();
  // System cursors are shared, so loading one again gives the same handle and the two can be
  // compared.
  EXPECT_EQ(Screen.GetCursors(209), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(Screen.GetCursors(200), LoadCursorW(nullptr, IDC_SIZENS));
  EXPECT_EQ(Screen.GetCursors(203), LoadCursorW(nullptr, IDC_SIZENESW));
  EXPECT_EQ(Screen.GetCursors(205), LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_FALSE(Screen.HasCursor(204)) << "no glyph, nothing installed";
  QuickDispMetricsStop();
  // Stop takes the installed cursors out again. The glyph codes below need no running unit.
  EXPECT_FALSE(Screen.HasCursor(209));
  EXPECT_EQ(CursorGlyphCode(0), 90);
  EXPECT_EQ(CursorGlyphCode(-22), 77);
  EXPECT_EQ(CursorGlyphCode(-3), 65);
  EXPECT_EQ(CursorGlyphCode(213), 118);
}

TEST(DispMetricsWin, CursorFromBitmapHasItsHotspotAndSize) {
  std::vector<uint32_t> Image(48 * 48, 0xFF000000);
  HCURSOR C = CreateCursorFromBitmap(Image.data(), 48, 48, POINT{5, 7});
  ASSERT_NE(C, nullptr);
  ICONINFO Info{};
  ASSERT_TRUE(GetIconInfo(C, &Info));
  EXPECT_FALSE(Info.fIcon);
  EXPECT_EQ(Info.xHotspot, 5u);
  EXPECT_EQ(Info.yHotspot, 7u);
  BITMAP B{};
  // A cursor without a colour bitmap has only a mask, with both halves stacked in it. The width is
  // the same either way, so that is what gets checked.
  GetObjectW(Info.hbmColor ? Info.hbmColor : Info.hbmMask, sizeof(B), &B);
  EXPECT_EQ(B.bmWidth, 48);
  // GetIconInfo makes copies of both bitmaps, and the caller has to delete them apart from the
  // cursor.
  DeleteObject(Info.hbmColor);
  DeleteObject(Info.hbmMask);
  DestroyCursor(C);
  EXPECT_EQ(CreateCursorFromBitmap(nullptr, 48, 48, POINT{}), nullptr);
}
