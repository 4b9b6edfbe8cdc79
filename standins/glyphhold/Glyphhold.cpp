// The maker's font-cache library: font objects over our TrueType reader, drawing
// with the foundation's vector rasteriser. Exports undecorated, stdcall on i686.
#include <windows.h>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "GlyphFace.h"

namespace {

std::atomic<int32_t> LiveFonts{0};

class TFontObject final : public IQFFontObject {
public:
  explicit TFontObject(std::unique_ptr<TGlyphFace> Face) : FFace(std::move(Face)) { ++LiveFonts; }
  void VX_FONTCACHE_CALL Release() override {
    --LiveFonts;
    delete this;
  }
  void VX_FONTCACHE_CALL Reserved1() override {}
  void VX_FONTCACHE_CALL Reserved2() override {}
  void VX_FONTCACHE_CALL TextRequest(TQFRequest* R) override {
    if (!R) return;
    try {
      FFace->Request(*R);
    } catch (const std::bad_alloc&) {  // a text too large to lay out draws nothing
    }
  }
  void VX_FONTCACHE_CALL GetMetrics(TQFMetrics* M) override {
    if (M) FFace->Metrics(*M);
  }

private:
  ~TFontObject() = default;
  std::unique_ptr<TGlyphFace> FFace;
};

// Font files larger than this are not read.
constexpr DWORD MaxFontFile = 64u << 20;

bool ReadFile(const char* Name, std::vector<uint8_t>& Data) {
  HANDLE H = CreateFileA(Name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (H == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER Size{};
  bool Ok = GetFileSizeEx(H, &Size) && Size.QuadPart > 0 && Size.QuadPart <= MaxFontFile;
  if (Ok) {
    Data.resize(size_t(Size.QuadPart));
    DWORD Got = 0;
    Ok = ::ReadFile(H, Data.data(), DWORD(Data.size()), &Got, nullptr) && Got == Data.size();
  }
  CloseHandle(H);
  return Ok;
}

// Never called by the foundation; a trivial object for callers that only test it.
struct TThreadBank {
  void* Table = nullptr;
} ThreadBank;

}  // namespace

extern "C" {

__declspec(dllexport) IQFFontObject* VX_FONTCACHE_CALL FontCache_AcquireFont(const char* FileName,
                                                                            const TQFParams* Params) {
  if (!FileName || !Params) return nullptr;
  try {
    std::vector<uint8_t> Data;
    if (!ReadFile(FileName, Data)) return nullptr;
    std::unique_ptr<TGlyphFace> Face = TGlyphFace::Create(std::move(Data), *Params);
    return Face ? new TFontObject(std::move(Face)) : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Fonts hold no shared cache here: nothing to clean up.
__declspec(dllexport) void VX_FONTCACHE_CALL FontCache_CleanUp() {}

// The number of live font objects.
__declspec(dllexport) int32_t VX_FONTCACHE_CALL FontCache_GetStats() { return LiveFonts; }

__declspec(dllexport) void* VX_FONTCACHE_CALL AcquireSharedThreadBank() { return &ThreadBank; }

}  // extern "C"
