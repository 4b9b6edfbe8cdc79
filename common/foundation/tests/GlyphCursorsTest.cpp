// Cursors drawn from the glyphs of a cursor font (a small font of our own, written
// into a font folder for each test) through the font-cache stand-in: side, hotspot,
// outline, shadow and face pixels, the screen's cursor list with its fallbacks, and
// the contact sheet of the cursors (glyph-cursors.png in the artifacts).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Controls.h"
#include "DIBBlits.h"
#include "DIBmp.h"
#include "GlyphCursors.h"
#include "KXLibrary.h"
#include "QuickFont.h"
#include "TestPaths.h"
#include "support/ArtifactPath.h"
#include "support/CursorFontFixture.h"

namespace {

AnsiString A(const std::wstring& W) { return AnsiString(W.begin(), W.end()); }

const int32_t SquareCode = 83, MissingCode = 109;

struct TCursorBits {
  ICONINFO Info{};
  BITMAP Colour{};
  explicit TCursorBits(HCURSOR C) {
    if (!GetIconInfo(C, &Info)) return;
    GetObjectW(Info.hbmColor ? Info.hbmColor : Info.hbmMask, sizeof(Colour), &Colour);
  }
  ~TCursorBits() {
    if (Info.hbmColor) DeleteObject(Info.hbmColor);
    if (Info.hbmMask) DeleteObject(Info.hbmMask);
  }
};

// The stand-in loaded, the font folders 0 (empty) and 1 (the cursor font), 96 PPI
// cursors (32 pixels).
class GlyphCursors : public ::testing::Test {
protected:
  void SetUp() override {
    SavedFolder = SharedDllFolder;
    SharedDllFolder = TestDir(VX_GLYPHHOLD_DIR);
    ASSERT_TRUE(LoadGlyphhold());
    const std::vector<uint8_t> Font = CursorFontFixture::Build(CursorFontFixture::CursorGlyphs());
    FontDir.Write(L"KXCursors.ttf", Font.data(), Font.size());
    FontFolders.clear();
    AddFontFolder(A(SysDir.Path()));
    AddFontFolder(A(FontDir.Path()));
    SavedPPI = CursorsPPI;
    CursorsPPI = 96;
  }
  void TearDown() override {
    RestoreCursors();
    FontFolders.clear();
    UnloadGlyphhold();
    SharedDllFolder = SavedFolder;
    CursorsPPI = SavedPPI;
    SetInputDeviceType(0, 1);
  }
  // The cursor font at 32 pixels to the em: the square glyph is 16 pixels.
  static void CursorFont(TQuickFont& F) {
    F.SetName("KXCursors");
    F.SetHeight(32);
  }
  std::wstring SavedFolder;
  int32_t SavedPPI = 0;
  TTempFolder SysDir, FontDir;
};

uint32_t Alpha(uint32_t P) { return P >> 24; }
int32_t Up16(int32_t V) { return (V + 15) / 16 * 16; }
using TXY = std::pair<int32_t, int32_t>;

}  // namespace

TEST_F(GlyphCursors, SquareGlyphShowsSideHotspotOutlineFaceAndShadow) {
  TQuickFont F;
  CursorFont(F);
  ASSERT_NE(F.Handle(), nullptr) << "found in the last font folder";
  for (const bool Shadow : {false, true}) {
    SCOPED_TRACE(Shadow ? "shadow" : "no shadow");
    TGlyphCursorImage I;
    ASSERT_TRUE(DrawGlyphCursor(F, SquareCode, clRed, Shadow, I));
    EXPECT_EQ(I.Side, 32);
    ASSERT_EQ(I.Pixels.size(), size_t(32 * 32));
    // The square's top-left corner is the glyph's origin, one row above the hotspot.
    const int32_t X = I.Hotspot.x, Y = I.Hotspot.y - 1;
    auto At = [&](int32_t PX, int32_t PY) { return I.Pixels[size_t(PY) * 32 + PX]; };
    ASSERT_TRUE(X >= 2 && Y >= 2 && X + 19 <= 32 && Y + 18 <= 32) << X << "," << Y;
    for (const auto& [DX, DY] : {TXY{0, 0}, TXY{15, 0}, TXY{0, 15}, TXY{15, 15}, TXY{8, 8}})
      EXPECT_EQ(At(X + DX, Y + DY), 0xFFFF0000u) << "face " << DX << "," << DY;
    // The outline reaches 0.625 pixels beyond every edge, in black.
    for (const auto& [PX, PY] : {TXY{X - 1, Y + 8}, TXY{X + 16, Y + 8}, TXY{X + 8, Y - 1}, TXY{X + 8, Y + 16}}) {
      EXPECT_EQ(At(PX, PY) & 0xFFFFFF, 0u) << PX << "," << PY;
      EXPECT_GT(Alpha(At(PX, PY)), 120u) << PX << "," << PY;
    }
    // Beyond the outline only the shadow, down and to the right.
    const uint32_t Right = At(X + 18, Y + 8), Below = At(X + 8, Y + 18), Left = At(X - 3, Y + 8);
    if (Shadow) {
      EXPECT_EQ(Right & 0xFFFFFF, 0u);
      EXPECT_GT(Alpha(Right), 0u);
      EXPECT_GT(Alpha(Below), 0u);
      EXPECT_GT(Alpha(Right), Alpha(Left)) << "the shadow lies to the right";
      EXPECT_LT(Alpha(Right), 64u) << "soft";
    } else {
      EXPECT_EQ(Right, 0u);
      EXPECT_EQ(Below, 0u);
      EXPECT_EQ(Left, 0u);
    }
  }
  EXPECT_EQ(F.GetWeight(), 0) << "the font's own weight is kept";
  EXPECT_EQ(F.GetHinting(), QFH_Default);

  // Colour -1 is the library's cursor colour.
  TGlyphCursorImage I;
  ASSERT_TRUE(DrawGlyphCursor(F, SquareCode, -1, false, I));
  EXPECT_EQ(I.Pixels[size_t(I.Hotspot.y + 7) * 32 + I.Hotspot.x + 8], 0xFFFFFFFFu);

  // A code the font lacks, and a font that is not there, draw nothing.
  TGlyphCursorImage None;
  EXPECT_FALSE(DrawGlyphCursor(F, MissingCode, -1, false, None));
  TQuickFont Absent;
  Absent.SetName("NoSuchCursors");
  EXPECT_FALSE(DrawGlyphCursor(Absent, SquareCode, -1, false, None));
  EXPECT_EQ(None.Side, 0);
  EXPECT_TRUE(None.Pixels.empty());
}

TEST_F(GlyphCursors, SideIsAMultipleOf16AtEveryCursorSize) {
  struct Case {
    int32_t PPI, Size;
  };
  const int32_t System = std::max(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
  const Case Cases[] = {{0, System}, {96, 32}, {120, 40}, {144, 48}, {200, 66}, {400, 133}};
  for (const Case C : Cases) {
    SCOPED_TRACE(C.PPI);
    CursorsPPI = C.PPI;
    EXPECT_EQ(GlyphCursorSize(), C.Size);
    for (const int32_t Code : {90, 67, SquareCode}) {  // the pointer, a double arrow around the origin, the square
      HCURSOR H = MakeGlyphCursor(Code, GlyphCursorNoId, -1, nullptr);
      ASSERT_NE(H, nullptr) << Code;
      TCursorBits B(H);
      EXPECT_FALSE(B.Info.fIcon);
      EXPECT_EQ(B.Colour.bmWidth % 16, 0) << Code;
      EXPECT_EQ(B.Colour.bmWidth, B.Colour.bmHeight) << "square";
      EXPECT_GE(B.Colour.bmWidth, C.Size / 2 + 2) << "at least the square and its outline";
      EXPECT_LE(B.Colour.bmWidth, Up16(C.Size + 16)) << "about one em";
      EXPECT_LT(LONG(B.Info.xHotspot), B.Colour.bmWidth);
      EXPECT_LT(LONG(B.Info.yHotspot), B.Colour.bmWidth);
      DestroyCursor(H);
    }
  }
  EXPECT_FALSE(Screen.HasCursor(200)) << "GlyphCursorNoId installs nothing";
}

TEST_F(GlyphCursors, RebuildInstallsGlyphsAndFallsBackToSystemCursors) {
  const HCURSOR SysArrow = LoadCursorW(nullptr, IDC_ARROW), SysHand = LoadCursorW(nullptr, IDC_HAND),
                SysWait = LoadCursorW(nullptr, IDC_WAIT), SysWE = LoadCursorW(nullptr, IDC_SIZEWE);
  RebuildCursors();
  // Glyph cursors for the program ids and the standard ones with a code.
  for (const int32_t Id : std::initializer_list<int32_t>{200, 205, 209, 213, crArrow, crSizeWE, crSizeAll, crDefault}) {
    SCOPED_TRACE(Id);
    const HCURSOR C = Screen.GetCursors(Id);
    EXPECT_NE(C, SysArrow);
    TCursorBits B(C);
    EXPECT_EQ(B.Colour.bmWidth, 32);
  }
  EXPECT_NE(Screen.GetCursors(209), SysHand);
  EXPECT_NE(Screen.GetCursors(crSizeWE), SysWE);
  // The glyph the font lacks keeps the system's cursor; ids without a code stay as they are.
  EXPECT_EQ(Screen.GetCursors(206), SysArrow);
  EXPECT_FALSE(Screen.HasCursor(204));
  EXPECT_EQ(Screen.GetCursors(crHourGlass), SysWait);

  // Touch input: the default cursor becomes the touch glyph, centred on its hotspot.
  RebuildCursorsHook = RebuildCursors;
  const HCURSOR Pointer = Screen.GetCursors(crDefault);
  const LONG PointerX = LONG(TCursorBits(Pointer).Info.xHotspot);
  SetInputDeviceType(2, 0);
  ICONINFO Old{};
  EXPECT_FALSE(GetIconInfo(Pointer, &Old)) << "the old cursor is destroyed";
  const HCURSOR Touch = Screen.GetCursors(crDefault);
  EXPECT_GT(LONG(TCursorBits(Touch).Info.xHotspot), PointerX + 4);
  SetInputDeviceType(0, 0);
  RebuildCursorsHook = nullptr;

  // Restored: the system's cursors again, the glyph cursors destroyed.
  const HCURSOR Glyph209 = Screen.GetCursors(209);
  RestoreCursors();
  EXPECT_FALSE(Screen.HasCursor(209));
  EXPECT_EQ(Screen.GetCursors(crArrow), SysArrow);
  EXPECT_EQ(Screen.GetCursors(crSizeWE), SysWE);
  EXPECT_EQ(Screen.GetCursors(crDefault), SysArrow);
  ICONINFO Gone{};
  EXPECT_FALSE(GetIconInfo(Glyph209, &Gone));

  // Without the font: every program id gets its system cursor, the standard ones the system's.
  FontFolders.clear();
  AddFontFolder(A(SysDir.Path()));
  RebuildCursors();
  EXPECT_EQ(Screen.GetCursors(209), SysHand);
  EXPECT_EQ(Screen.GetCursors(200), LoadCursorW(nullptr, IDC_SIZENS));
  EXPECT_EQ(Screen.GetCursors(213), SysWait);
  EXPECT_EQ(Screen.GetCursors(205), SysArrow);
  EXPECT_EQ(Screen.GetCursors(crArrow), SysArrow);
  EXPECT_EQ(Screen.GetCursors(crSizeWE), SysWE);
}

TEST_F(GlyphCursors, InstalledCursorReplacesTheIdsOwn) {
  HCURSOR First = MakeGlyphCursor(SquareCode, 300, clRed, nullptr);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(Screen.GetCursors(300), First);
  HCURSOR Second = MakeGlyphCursor(90, 300, clRed, nullptr);
  EXPECT_EQ(Screen.GetCursors(300), Second);
  ICONINFO Gone{};
  EXPECT_FALSE(GetIconInfo(First, &Gone)) << "the id's earlier cursor is destroyed";
  EXPECT_EQ(MakeGlyphCursor(MissingCode, 300, clRed, nullptr), nullptr);
  EXPECT_EQ(Screen.GetCursors(300), Second) << "a missing glyph leaves the id alone";
  RestoreCursors();
  EXPECT_FALSE(Screen.HasCursor(300));
}

// Every cursor of the lists at 96 and 144 PPI, with and without shadow, each on a
// light and a dark cell, its hotspot marked by a red dot beside it.
TEST_F(GlyphCursors, ContactSheet) {
  std::vector<int32_t> Ids;
  for (int32_t Id = -22; Id <= 213; Id = Id == 0 ? 200 : Id + 1)
    if (CursorGlyphCode(Id)) Ids.push_back(Id);
  const int32_t Cell = 72, Cols = int32_t(Ids.size());
  TDIB Sheet(Cell * Cols, Cell * 4, 32, false);
  for (int32_t Row = 0; Row < 4; ++Row)
    for (int32_t Col = 0; Col < Cols; ++Col)
      FillSurfaceRect(Sheet, Bounds(Col * Cell, Row * Cell, Cell, Cell), (Row + Col) % 2 ? 0x303030 : 0xD8D8D8, 256);
  SetOpaqueAlpha(Sheet, Sheet.GetBounds());
  for (int32_t Row = 0; Row < 4; ++Row) {
    CursorsPPI = Row < 2 ? 96 : 144;
    for (int32_t Col = 0; Col < Cols; ++Col) {
      TQuickFont F;
      F.SetName("KXCursors");
      F.SetFlags(QF_FONT_ALLGLYPHS);
      F.SetHeight(float(GlyphCursorSize()));
      const int32_t Id = Ids[size_t(Col)];
      TGlyphCursorImage I;
      if (!DrawGlyphCursor(F, CursorGlyphCode(Id), -1, Row % 2 == 1, I)) {
        ASSERT_EQ(CursorGlyphCode(Id), MissingCode);  // the system's cursor stands in
        DrawIconEx(Sheet.GetDC(), Col * Cell + 20, Row * Cell + 20, FallbackCursor(Id), 0, 0, 0, nullptr, DI_NORMAL);
        continue;
      }
      HCURSOR C = CreateCursorFromBitmap(I.Pixels.data(), I.Side, I.Side, I.Hotspot);
      ASSERT_NE(C, nullptr);
      const int32_t X = Col * Cell + (Cell - I.Side) / 2, Y = Row * Cell + (Cell - I.Side) / 2;
      ASSERT_TRUE(DrawIconEx(Sheet.GetDC(), X, Y, C, 0, 0, 0, nullptr, DI_NORMAL));
      DestroyCursor(C);
      FillSurfaceRect(Sheet, Bounds(X + I.Hotspot.x - 3, Y + I.Hotspot.y, 2, 1), 0x0000FF, 256);
    }
  }
  GdiFlush();
  SetOpaqueAlpha(Sheet, Sheet.GetBounds());
  // Drawn through the system: the cells' middles are not all background.
  EXPECT_NE(Sheet.GetPixel(Cell / 2, Cell / 2) & 0xFFFFFF, 0xD8D8D8u);
  const std::wstring Out = ArtifactPath(L"glyph-cursors.png");
  if (!Out.empty()) SaveDIBAsPNG(&Sheet, Out);
}
