#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DIBReaders.h"
#include "GraphicsBase.h"
#include "Streams.h"

namespace {

// A BMP info block and its bits, as a stream.
struct TDIBBytes {
  std::vector<uint8_t> B;
  void U8(uint8_t V) { B.push_back(V); }
  void U16(uint16_t V) { U8(uint8_t(V)), U8(uint8_t(V >> 8)); }
  void U32(uint32_t V) { U16(uint16_t(V)), U16(uint16_t(V >> 16)); }
  void Info(int32_t W, int32_t H, int Bits, uint32_t Compression = 0, uint32_t SizeImage = 0, uint32_t Colors = 0) {
    U32(40), U32(uint32_t(W)), U32(uint32_t(H)), U16(1), U16(uint16_t(Bits)), U32(Compression), U32(SizeImage);
    U32(0), U32(0), U32(Colors), U32(0);
  }
  void Bytes(std::initializer_list<uint8_t> L) { B.insert(B.end(), L); }
};

struct TRead {
  TDIBFormat F;
  std::vector<uint8_t> Pixels;
  bool Got = false;
};

TRead Read(const std::vector<uint8_t>& Bytes) {
  TMemoryStream S;
  if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), int32_t(Bytes.size()));
  S.SetPosition(0);
  TRead R;
  R.Got = ReadDIBFromStream(&S, R.F, [&R](const TDIBFormat& F) {
    R.Pixels.assign(size_t(F.Compressed ? F.RawSize : F.ImageSize), 0xEE);
    return R.Pixels.data();
  });
  return R;
}

bool Refused(const std::vector<uint8_t>& Bytes) {
  try {
    Read(Bytes);
  } catch (const EInvalidGraphic& E) {
    return E.Message() == L"DIB is invalid";
  }
  return false;
}

}  // namespace

TEST(DIBFormat, MasksPackingAndSizeRules) {
  TBitMasks M;
  ASSERT_TRUE(BitMasksFromFields(0xF800, 0x07E0, 0x001F, M));
  EXPECT_EQ(M.RBits, 5);
  EXPECT_EQ(M.GBits, 6);
  EXPECT_EQ(M.GMask, 0x07E0);
  EXPECT_EQ(PackColor(M, 0xFF0000), 0xF800u);
  EXPECT_EQ(UnpackPixel(M, 0xF800), 0xFF0000u);
  EXPECT_EQ(UnpackPixel(MakeBitMasks(8, 8, 8), 0xAB123456), 0x123456u);
  for (auto Bad : {std::array<uint32_t, 3>{0, 0xFF00, 0xFF}, {0xF0F000, 0xFF00, 0xFF}, {0x1FF0000, 0xFF00, 0xFF}})
    EXPECT_FALSE(BitMasksFromFields(Bad[0], Bad[1], Bad[2], M));

  EXPECT_EQ(DIBImageSize(3, 2, 24), 24);
  EXPECT_EQ(DIBImageSize(1, 1, 1), 4);
  EXPECT_EQ(DIBImageSize(23170, 23170, 32), 23170LL * 23170 * 4);
  EXPECT_EQ(DIBImageSize(23171, 23171, 32), -1);  // past 2^31 − 1
  EXPECT_EQ(DIBImageSize(0x7FFFFFFF, 1, 32), -1);
  EXPECT_EQ(DIBImageSize(0x7E000003, 0x7FFFFFFE, 24), -1);  // the product would overflow 64 bits
  EXPECT_EQ(DIBImageSize(0x7FFFFFFF, 0, 32), 0);
  TDIBFormat F;
  F.Width = 5, F.Height = 5, F.BitCount = 7;
  EXPECT_FALSE(SetDIBFormatSize(F));
}

TEST(DIBFormat, StandardPalettes) {
  uint32_t C[256];
  StandardPalette(8, C);
  EXPECT_EQ(C[0], 0u);
  EXPECT_EQ(C[255], 0xFFFFFFu);
  EXPECT_EQ(C[0x03], 0x0000FFu);  // blue 2 bits
  EXPECT_EQ(C[0x1C], 0x00FF00u);  // green 3 bits
  EXPECT_EQ(C[0xE0], 0xFF0000u);
  EXPECT_EQ(C[0x01], 0x000055u);
  StandardPalette(4, C);
  EXPECT_EQ(C[15], 0xFFFFFFu);
  EXPECT_EQ(C[2], 0x005500u);
  StandardPalette(1, C);
  EXPECT_EQ(C[1], 0xFFFFFFu);
}

TEST(DIBFormat, RleEscapesAndHostileRuns) {
  // 4 × 3, 8 bits: rows filled from the bottom.
  std::vector<uint8_t> D(4 * 3, 0xEE);
  const uint8_t Rle8[] = {2, 7, 0, 3, 1, 2, 3, 0,  // run, literal of 3 padded
                          0, 0,                    // end of line
                          0, 2, 1, 1,              // move right 1 and down 1
                          1, 9, 0, 1};             // one pixel, end of bitmap
  DecodeRLE8(Rle8, sizeof(Rle8), D.data(), 4, 3, 4);
  // Bottom row (row 2): 7 7 1 2 (the literal's 3 falls off the row's end).
  EXPECT_EQ((std::vector<uint8_t>(D.begin() + 8, D.end())), (std::vector<uint8_t>{7, 7, 1, 2}));
  // Row 0 (top) column 1 got 9 after the move; row 1 untouched.
  EXPECT_EQ(D[1], 9);
  EXPECT_EQ(D[4], 0xEE);

  // Hostile data: runs past rows, moves past the image, literals past the data's
  // end, rows past the top. The sanitizers watch the buffer; the guard bytes stay.
  const std::vector<std::vector<uint8_t>> Hostile = {
      {255, 1, 255, 1, 255, 1},
      {0, 2, 255, 255, 5, 5},
      {0, 2, 2, 250, 3, 3},
      {0, 200, 1, 2},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9},
      {0, 2},
      {7},
  };
  for (const auto& H : Hostile) {
    std::vector<uint8_t> G(16 * 4 + 8, 0xAB);
    DecodeRLE8(H.data(), H.size(), G.data() + 4, 4, 4, 4);
    DecodeRLE4(H.data(), H.size(), G.data() + 4, 7, 4, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(G[i], 0xAB);
    for (size_t i = 4 + 16; i < G.size(); ++i) EXPECT_EQ(G[i], 0xAB);
  }

  // RLE4: high nibble first, alternating.
  std::vector<uint8_t> N(4, 0);
  const uint8_t Rle4[] = {5, 0x12, 0, 1};
  DecodeRLE4(Rle4, sizeof(Rle4), N.data(), 6, 1, 4);
  EXPECT_EQ(N[0], 0x12);
  EXPECT_EQ(N[1], 0x12);
  EXPECT_EQ(N[2], 0x10);
}

TEST(DIBReaders, BottomUpCoreHeaderBitFieldsAndRleFiles) {
  // Bottom-up 24 bits: the first stored row lands at the bottom.
  TDIBBytes A;
  A.Info(1, 2, 24);
  A.Bytes({1, 2, 3, 0, 4, 5, 6, 0});
  TRead R = Read(A.B);
  ASSERT_TRUE(R.Got);
  EXPECT_EQ(R.F.Height, 2);
  EXPECT_EQ(R.Pixels, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));

  // Core header, 1 bit, three-byte colours.
  TDIBBytes C;
  C.U32(12), C.U16(3), C.U16(1), C.U16(1), C.U16(1);
  C.Bytes({10, 20, 30, 40, 50, 60, 0xA0, 0, 0, 0});
  R = Read(C.B);
  EXPECT_EQ(R.F.BitCount, 1);
  EXPECT_EQ(R.F.Colors[1], 0x3C3228u);
  EXPECT_EQ(R.Pixels[0], 0xA0);

  // Bit fields 5-6-5, top-down.
  TDIBBytes B;
  B.Info(2, -1, 16, 3);
  B.U32(0xF800), B.U32(0x07E0), B.U32(0x001F);
  B.Bytes({0x00, 0xF8, 0x1F, 0x00});
  R = Read(B.B);
  EXPECT_EQ(R.F.Masks.GBits, 6);
  EXPECT_EQ(ReadFormatPixel(R.F, R.Pixels.data(), 0), 0xFF0000u);
  EXPECT_EQ(ReadFormatPixel(R.F, R.Pixels.data(), 1), 0x0000FFu);

  // RLE8 is kept as it is.
  TDIBBytes E;
  E.Info(4, 2, 8, 1, 6, 2);
  E.U32(0), E.U32(0xFFFFFF);
  E.Bytes({4, 1, 0, 0, 0, 1});
  R = Read(E.B);
  EXPECT_TRUE(R.F.Compressed);
  EXPECT_EQ(R.F.RawSize, 6);
  EXPECT_EQ(R.Pixels, (std::vector<uint8_t>{4, 1, 0, 0, 0, 1}));

  // An empty stream reads nothing and is no error.
  EXPECT_FALSE(Read({}).Got);
}

TEST(DIBReaders, TruncatedAndHostileHeadersRefused) {
  auto Info = [](int32_t W, int32_t H, int Bits, uint32_t Comp = 0, uint32_t Size = 0, uint32_t Colors = 0) {
    TDIBBytes D;
    D.Info(W, H, Bits, Comp, Size, Colors);
    return D;
  };
  std::vector<std::vector<uint8_t>> Bad;
  Bad.push_back({40, 0, 0, 0, 1});                        // 5 bytes
  Bad.push_back({41, 0, 0, 0});                           // header size
  Bad.push_back(Info(2, 2, 7).B);                         // bit count
  Bad.push_back(Info(0, 2, 32).B);                        // width
  Bad.push_back(Info(2, 2, 24, 5).B);                     // compression
  Bad.push_back(Info(2, 2, 24, 1).B);                     // RLE8 on 24 bits
  Bad.push_back(Info(2, 2, 8, 0, 0, 300).B);              // colours past 256
  Bad.push_back(Info(2, 2, 4, 0, 0, 17).B);               // colours past 2^bits
  Bad.push_back(Info(100000, 100000, 32).B);              // image past 2^31 − 1
  Bad.push_back(Info(4, 4, 32).B);                        // pixels missing
  auto R = Info(4, 4, 8, 1, 1000);
  R.B.resize(R.B.size() + 1024 + 10);
  Bad.push_back(R.B);                                     // RLE data longer than what is left
  auto M = Info(2, 2, 32, 3);
  M.U32(0xFF0000), M.U32(0), M.U32(0xFF);
  M.B.resize(M.B.size() + 16);
  Bad.push_back(M.B);                                     // a zero mask
  for (size_t i = 0; i < Bad.size(); ++i) EXPECT_TRUE(Refused(Bad[i])) << i;
}

TEST(DIBReaders, Tga) {
  auto Header = [](uint8_t Type, uint16_t W, uint16_t H, uint8_t Depth, uint8_t Descriptor, uint8_t IdLen = 0) {
    std::vector<uint8_t> B(18, 0);
    B[0] = IdLen, B[2] = Type, B[12] = uint8_t(W), B[13] = uint8_t(W >> 8), B[14] = uint8_t(H);
    B[15] = uint8_t(H >> 8), B[16] = Depth, B[17] = Descriptor;
    B.resize(18 + IdLen, 'x');
    return B;
  };
  auto Load = [](const std::vector<uint8_t>& B, TDIBFormat& F) {
    std::vector<uint8_t> Px;
    ReadTGA(B.data(), B.size(), F, [&Px](const TDIBFormat& F) {
      Px.assign(size_t(F.ImageSize), 0xEE);
      return Px.data();
    });
    return Px;
  };
  TDIBFormat F;
  // Bottom-up (the default), 24 bits, an ID field to skip.
  auto B = Header(2, 1, 2, 24, 0, 3);
  B.insert(B.end(), {1, 2, 3, 4, 5, 6});
  auto Px = Load(B, F);
  EXPECT_EQ(F.BitCount, 24);
  EXPECT_EQ(Px, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
  // Top-left origin.
  B = Header(2, 1, 2, 24, 0x20);
  B.insert(B.end(), {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(Load(B, F), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
  // Run-length encoded: a blank image of the stated size.
  B = Header(10, 3, 2, 32, 0);
  B.insert(B.end(), {0x81, 1, 2, 3, 4});
  Px = Load(B, F);
  EXPECT_EQ(F.Width, 3);
  EXPECT_EQ(Px, std::vector<uint8_t>(24, 0));
  // Depth 15 is read as 16.
  B = Header(2, 1, 1, 15, 0);
  B.insert(B.end(), {0x1F, 0});
  Load(B, F);
  EXPECT_EQ(F.BitCount, 16);
  // Short files and odd depths are refused.
  for (auto Bad : {std::vector<uint8_t>(10, 0), Header(2, 4, 4, 32, 0), Header(2, 1, 1, 12, 0)})
    EXPECT_THROW(Load(Bad, F), EInvalidGraphic);
}
