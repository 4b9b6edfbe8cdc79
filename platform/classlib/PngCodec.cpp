#include "PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

// libpng reports errors by longjmp. Every function that sets a jump target here
// holds only plain data, so the jump never leaves a C++ object half destroyed;
// the containers are set up before and used after those functions.

namespace {

// The error text of a read or a write; libpng's error pointer points at it.
struct TPngError {
  char Error[128];
};

struct TPngState : TPngError {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

void OnError(png_structp Png, png_const_charp Msg) {
  auto* S = static_cast<TPngError*>(png_get_error_ptr(Png));
  std::strncpy(S->Error, Msg ? Msg : "PNG error", sizeof(S->Error) - 1);
  S->Error[sizeof(S->Error) - 1] = 0;
  png_longjmp(Png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp Png, png_bytep Out, png_size_t Count) {
  auto* S = static_cast<TPngState*>(png_get_io_ptr(Png));
  if (Count > S->Size - S->Pos) png_error(Png, "PNG data is cut short");
  std::memcpy(Out, S->Data + S->Pos, Count);
  S->Pos += Count;
}

struct TPngInfo {
  png_uint_32 Width, Height;
  int BitDepth, ColorType;
  bool HasAlpha, HasPhys;
  png_uint_32 PhysX, PhysY;
  int PhysUnit;
};

// Reads the header and sets the transformations that give 8-bit RGBA rows.
int ReadInfo(png_structp Png, png_infop Info, TPngInfo* I) {
  if (setjmp(png_jmpbuf(Png))) return 0;
  png_set_user_limits(Png, 1u << 20, 1u << 20);
  png_read_info(Png, Info);
  I->Width = png_get_image_width(Png, Info);
  I->Height = png_get_image_height(Png, Info);
  I->BitDepth = png_get_bit_depth(Png, Info);
  I->ColorType = png_get_color_type(Png, Info);
  I->HasAlpha = (I->ColorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(Png, Info, PNG_INFO_tRNS);
  I->HasPhys = png_get_pHYs(Png, Info, &I->PhysX, &I->PhysY, &I->PhysUnit) != 0;
  png_set_expand(Png);
  png_set_strip_16(Png);
  png_set_gray_to_rgb(Png);
  png_set_add_alpha(Png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  if (png_get_rowbytes(Png, Info) != png_size_t(I->Width) * 4) png_error(Png, "unexpected PNG row layout");
  return 1;
}

int ReadRows(png_structp Png, png_infop Info, png_bytepp Rows) {
  if (setjmp(png_jmpbuf(Png))) return 0;
  png_read_image(Png, Rows);
  png_read_end(Png, nullptr);
  (void)Info;
  return 1;
}

struct TPngWriter : TPngError {
  std::vector<uint8_t>* Out;
};

void WriteBytes(png_structp Png, png_bytep Data, png_size_t Count) {
  auto* W = static_cast<TPngWriter*>(png_get_io_ptr(Png));
  bool Full = false;
  try {
    W->Out->insert(W->Out->end(), Data, Data + Count);
  } catch (...) {
    Full = true;
  }
  // The jump starts outside the handler, with the exception already gone.
  if (Full) png_error(Png, "out of memory");
}

void FlushBytes(png_structp) {}

int WriteAll(png_structp Png, png_infop Info, const TPngData* In, png_bytepp Rows) {
  if (setjmp(png_jmpbuf(Png))) return 0;
  png_set_IHDR(Png, Info, In->Width, In->Height, 8, In->HasAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (In->HasPhys) png_set_pHYs(Png, Info, In->PhysX, In->PhysY, In->PhysUnit);
  png_write_info(Png, Info);
  // RGB output drops the fourth byte of each pixel.
  if (!In->HasAlpha) png_set_filler(Png, 0, PNG_FILLER_AFTER);
  png_write_image(Png, Rows);
  png_write_end(Png, Info);
  return 1;
}

// Whether every chunk up to IEND lies inside the data. libpng allocates a chunk's
// buffer by its stated length before reading it, and only warns about lengths
// beyond its limits, so a few bytes could otherwise claim gigabytes.
bool ChunksFit(const uint8_t* Data, size_t Size) {
  size_t At = 8;
  while (Size - At >= 8) {
    const uint64_t Length = uint64_t(Data[At]) << 24 | Data[At + 1] << 16 | Data[At + 2] << 8 | Data[At + 3];
    if (Length + 12 > Size - At) return false;
    if (std::memcmp(Data + At + 4, "IEND", 4) == 0) return true;
    At += size_t(Length) + 12;
  }
  return true;  // cut short: libpng reports it
}

}  // namespace

bool PngDecode(const uint8_t* Data, size_t Size, TPngData& Out, std::string& Error) {
  Out = TPngData();
  if (!Data || Size < 8 || png_sig_cmp(Data, 0, 8) != 0) {
    Error = "not a PNG file";
    return false;
  }
  if (!ChunksFit(Data, Size)) {
    Error = "PNG chunk longer than the file";
    return false;
  }
  TPngState S{};
  S.Data = Data;
  S.Size = Size;
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<TPngError*>(&S), OnError, OnWarning);
  if (!Png) {
    Error = "out of memory";
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  png_set_read_fn(Png, &S, ReadBytes);
  TPngInfo I{};
  bool Ok = Info && ReadInfo(Png, Info, &I);
  if (Ok && (I.Width == 0 || I.Height == 0 || int64_t(I.Width) * I.Height > PngMaxPixels)) {
    std::strcpy(S.Error, "PNG image too large");
    Ok = false;
  }
  if (Ok) {
    Out.Rgba.resize(size_t(I.Width) * I.Height * 4);
    std::vector<png_bytep> Rows(I.Height);
    for (png_uint_32 y = 0; y < I.Height; ++y) Rows[y] = Out.Rgba.data() + size_t(y) * I.Width * 4;
    Ok = ReadRows(Png, Info, Rows.data());
  }
  png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
  if (!Ok) {
    Error = S.Error[0] ? S.Error : "invalid PNG file";
    Out = TPngData();
    return false;
  }
  Out.Width = int32_t(I.Width);
  Out.Height = int32_t(I.Height);
  Out.BitDepth = uint8_t(I.BitDepth);
  Out.ColorType = uint8_t(I.ColorType);
  Out.HasAlpha = I.HasAlpha;
  Out.HasPhys = I.HasPhys;
  Out.PhysX = I.PhysX;
  Out.PhysY = I.PhysY;
  Out.PhysUnit = uint8_t(I.PhysUnit);
  return true;
}

bool PngEncode(const TPngData& In, std::vector<uint8_t>& Out, std::string& Error) {
  Out.clear();
  if (In.Width <= 0 || In.Height <= 0 || int64_t(In.Width) * In.Height > PngMaxPixels ||
      In.Rgba.size() < size_t(In.Width) * In.Height * 4) {
    Error = "invalid image for PNG";
    return false;
  }
  TPngWriter W{};
  W.Out = &Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<TPngError*>(&W), OnError, OnWarning);
  if (!Png) {
    Error = "out of memory";
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  png_set_write_fn(Png, &W, WriteBytes, FlushBytes);
  std::vector<png_bytep> Rows(In.Height);
  for (int32_t y = 0; y < In.Height; ++y)
    Rows[y] = const_cast<png_bytep>(In.Rgba.data() + size_t(y) * In.Width * 4);
  bool Ok = Info && WriteAll(Png, Info, &In, Rows.data());
  png_destroy_write_struct(&Png, Info ? &Info : nullptr);
  if (!Ok) {
    Error = W.Error[0] ? W.Error : "PNG encoding failed";
    Out.clear();
  }
  return Ok;
}
