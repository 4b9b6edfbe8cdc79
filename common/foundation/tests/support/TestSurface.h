// A drawing surface over memory of the test's own, for the portable drawing code.
#pragma once
#include <cstring>
#include <vector>

#include "DIBSurface.h"

struct TTestSurface {
  std::vector<uint8_t> Mem;
  TBitMasks Masks;
  uint32_t Colors[256] = {};
  TDIBSurface S;

  TTestSurface(int W, int H, int Bits, uint8_t Fill = 0) {
    Masks = Bits == 16 ? MakeBitMasks(5, 5, 5) : MakeBitMasks(8, 8, 8);
    const int64_t Stride = DIBStride(W, Bits);
    Mem.assign(size_t(Stride * H), Fill);
    SurfaceBind(S, Mem.data(), W, H, intptr_t(Stride), Bits, &Masks, Colors);
  }
  uint32_t At(int X, int Y) const { return S.ReadPixel(S, X - S.OriginX, Y - S.OriginY); }  // bitmap coordinates
  void Set(int X, int Y, uint32_t C) { std::memcpy(S.Bits + Y * S.Stride + X * S.BytesPerPixel, &C, S.BytesPerPixel); }
};
