// Media types of the DirectShow layer: the one audio format DirectX plugins are
// run in (interleaved 32-bit IEEE float, one or two channels) and the task-memory
// handling of AM_MEDIA_TYPE that every pin and enumerator needs.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <mmreg.h>

#include <cstdint>

// The most entries any enumeration of another maker's object is read for (pins,
// media types, property pages): an enumerator that never ends stops there.
inline constexpr int DShowMaxEnum = 64;

// Frees what the type points to (format block, pUnk) and clears those fields.
void FreeMediaType(AM_MEDIA_TYPE& Type);
// Frees the type itself as well (task memory, as enumerators hand it out).
void DeleteMediaType(AM_MEDIA_TYPE* Type);
// A deep copy into Target (which holds nothing yet); E_OUTOFMEMORY leaves it empty.
HRESULT CopyMediaType(AM_MEDIA_TYPE* Target, const AM_MEDIA_TYPE* Source);
// A deep copy in task memory; nil when out of memory.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* Source);

// The float audio format of Channels at Rate. Type.pbFormat points into Format:
// the record is a value, never freed.
struct TAudioMediaType {
  AM_MEDIA_TYPE Type;
  WAVEFORMATEX Format;
  TAudioMediaType() : Type{}, Format{} {}
  TAudioMediaType(const TAudioMediaType&) = delete;
  TAudioMediaType& operator=(const TAudioMediaType&) = delete;
};
void BuildMediaType(TAudioMediaType& Result, int32_t Rate, int Channels);

// The channel count (1 or 2) of a type that is our float audio at Rate (Rate 0:
// any rate), else 0. Checks everything before it is read: major type, format type,
// a format block of at least a WAVEFORMATEX, the float tag,
// 32 bits, block align 4 x channels.
int FloatAudioChannels(const AM_MEDIA_TYPE* Type, int32_t Rate);
