/*
 * Copies and frees media types held in COM task memory, and builds and recognises the float audio
 * format. A copy owns its own format block and its own reference on pUnk, which the freeing
 * functions give back. A type filled by BuildMediaType points into its own record instead and must
 * not go through them.
 */
#include "DShowTypes.h"

#include <cstring>

void FreeMediaType(AM_MEDIA_TYPE& Type) {
  if (Type.cbFormat && Type.pbFormat) CoTaskMemFree(Type.pbFormat);
  Type.cbFormat = 0;
  Type.pbFormat = nullptr;
  if (Type.pUnk) {
    Type.pUnk->Release();
    Type.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* Type) {
  if (!Type) return;
  FreeMediaType(*Type);
  CoTaskMemFree(Type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* Target, const AM_MEDIA_TYPE* Source) {
  *Target = *Source;
  // The plain copy above took over the source's block pointer; clearing it keeps two types from
  // owning one block.
  Target->pbFormat = nullptr;
  Target->cbFormat = 0;
  if (Source->cbFormat && Source->pbFormat) {
    Target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(Source->cbFormat));
    if (!Target->pbFormat) {
      // No reference has been added yet, so the copied pointer is dropped; a later free would
      // otherwise release the source's.
      Target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(Target->pbFormat, Source->pbFormat, Source->cbFormat);
    Target->cbFormat = Source->cbFormat;
  }
  if (Target->pUnk) Target->pUnk->AddRef();
  return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* Source) {
  auto* Type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (Type && FAILED(CopyMediaType(Type, Source))) {
    CoTaskMemFree(Type);
    return nullptr;
  }
  return Type;
}

void BuildMediaType(TAudioMediaType& Result, int32_t Rate, int Channels) {
  WAVEFORMATEX& F = Result.Format;
  F = {};
  F.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  F.nChannels = static_cast<WORD>(Channels);
  F.nSamplesPerSec = static_cast<DWORD>(Rate);
  // Stereo at 44100 gives 8 bytes a frame and 352800 bytes a second.
  F.nBlockAlign = static_cast<WORD>(4 * Channels);
  F.nAvgBytesPerSec = F.nBlockAlign * F.nSamplesPerSec;
  F.wBitsPerSample = 32;
  F.cbSize = 0;
  AM_MEDIA_TYPE& T = Result.Type;
  T = {};
  T.majortype = MEDIATYPE_Audio;
  T.subtype = GUID_NULL;
  T.bFixedSizeSamples = TRUE;
  T.bTemporalCompression = FALSE;
  T.lSampleSize = 4;
  T.formattype = FORMAT_WaveFormatEx;
  T.pUnk = nullptr;
  T.cbFormat = sizeof(WAVEFORMATEX);
  T.pbFormat = reinterpret_cast<BYTE*>(&F);
}

int FloatAudioChannels(const AM_MEDIA_TYPE* Type, int32_t Rate) {
  if (!Type || Type->majortype != MEDIATYPE_Audio || Type->formattype != FORMAT_WaveFormatEx) return 0;
  if (!Type->pbFormat || Type->cbFormat < sizeof(WAVEFORMATEX)) return 0;
  WAVEFORMATEX F;
  // Copied out because a byte block carries no promise of WAVEFORMATEX alignment; extra bytes
  // behind the structure are ignored.
  std::memcpy(&F, Type->pbFormat, sizeof F);
  if (F.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || F.wBitsPerSample != 32 || (F.nChannels != 1 && F.nChannels != 2)) return 0;
  if (F.nBlockAlign != 4 * F.nChannels) return 0;
  if (Rate && F.nSamplesPerSec != static_cast<DWORD>(Rate)) return 0;
  return F.nChannels;
}
