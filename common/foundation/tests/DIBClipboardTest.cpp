// The bitmap through the system clipboard as CF_DIB.
#include <gtest/gtest.h>

#include "DIBmp.h"

TEST(DIBClipboard, CfDibRoundTrip) {
  DIBmpStart();
  TDIB B(3, 2, 32, true);
  B.SetPixel(2, 1, 0xFF405060);
  UINT Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Palette = nullptr;
  B.SaveToClipboardFormat(Format, Data, Palette);
  ASSERT_EQ(Format, UINT(CF_DIB));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // On success the system owns the memory behind Data, so the test must not free it.
  ASSERT_NE(SetClipboardData(CF_DIB, Data), nullptr);
  CloseClipboard();

  ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE Got = GetClipboardData(CF_DIB);
  ASSERT_NE(Got, nullptr);
  TPicture P;
  P.LoadFromClipboardFormat(CF_DIB, Got, nullptr);
  // Emptying the clipboard frees the memory behind Got, so the load has to come first; the checks
  // below then read what P kept.
  EmptyClipboard();
  CloseClipboard();
  auto* D = dynamic_cast<TDIBmp*>(P.GetGraphic());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->GetWidth(), 3);
  EXPECT_EQ(D->GetPixel(2, 1), 0xFF405060u);
  DIBmpStop();
}

TEST(DIBClipboard, ReadsStayWithinTheBlock) {
  // A block that promises more colours and pixels than it holds.
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 8);
  // The block has room for the 40-byte header and two 32-bit pixels, against the 64 × 64 × 4 =
  // 16384 bytes announced.
  auto* I = static_cast<BITMAPINFOHEADER*>(GlobalLock(H));
  *I = {sizeof(BITMAPINFOHEADER), 64, 64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  GlobalUnlock(H);
  TDIB B;
  EXPECT_THROW(B.LoadFromClipboardFormat(CF_DIB, H, nullptr), EInvalidGraphic);
  EXPECT_TRUE(B.GetEmpty());
  // H never went to the clipboard, so the test still owns it.
  GlobalFree(H);
}
