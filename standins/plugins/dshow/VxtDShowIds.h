// The classes of our DirectShow test server (vxt_dshow.dll) and what it records
// for the tests that load it in process.
#pragma once

#include <windows.h>

#include <cstdint>

// {5E0A71C0-2B6D-4C8E-9F13-7A40D2C6E5<nn>}: one family, the last byte tells the class.
#define VXT_DSHOW_CLSID(n) {0x5E0A71C0, 0x2B6D, 0x4C8E, {0x9F, 0x13, 0x7A, 0x40, 0xD2, 0xC6, 0xE5, n}}

inline constexpr CLSID CLSID_VxtGain = VXT_DSHOW_CLSID(0x01);          // stereo only, parameters, presets, state, page
inline constexpr CLSID CLSID_VxtMono = VXT_DSHOW_CLSID(0x02);          // mono only; names a page no one can create
inline constexpr CLSID CLSID_VxtReject = VXT_DSHOW_CLSID(0x03);        // takes no format at all
inline constexpr CLSID CLSID_VxtTwoSamples = VXT_DSHOW_CLSID(0x04);    // its output in two samples
inline constexpr CLSID CLSID_VxtInPlace = VXT_DSHOW_CLSID(0x05);       // the direct in-place path
inline constexpr CLSID CLSID_VxtSynth = VXT_DSHOW_CLSID(0x06);         // a DXi synth
inline constexpr CLSID CLSID_VxtBadFormats = VXT_DSHOW_CLSID(0x07);    // output of 16 bits, 8 channels, 10-byte formats
inline constexpr CLSID CLSID_VxtLongSample = VXT_DSHOW_CLSID(0x08);    // a sample longer than its buffer
inline constexpr CLSID CLSID_VxtCrashReceive = VXT_DSHOW_CLSID(0x09);  // faults in Receive
inline constexpr CLSID CLSID_VxtEndlessPins = VXT_DSHOW_CLSID(0x0A);   // a pin enumerator that never ends
inline constexpr CLSID CLSID_VxtNullRenderer = VXT_DSHOW_CLSID(0x0B);  // counts frames, keeps the last block
inline constexpr CLSID CLSID_VxtGainPage = VXT_DSHOW_CLSID(0x0C);      // the gain filter's property page
inline constexpr CLSID CLSID_VxtMissingPage = VXT_DSHOW_CLSID(0x0D);   // never registered

// The gain filter's persisted state: these bytes exactly (little-endian).
struct TVxtGainState {
  char Magic[4];  // "VXDS"
  float Gain;
  int32_t Steps;
  int32_t Bypass;
  int32_t Mode;
};
static_assert(sizeof(TVxtGainState) == 20);

// What the server records, read through its export "VxtDShowRecord".
struct TVxtDShowRecord {
  // Objects of the server alive now.
  int32_t LiveObjects;
  // The synth.
  int32_t Connects, Disconnects;
  int32_t Starts, Stops, Loops;
  LONG StartTick, StopTick, LoopRestart, LoopStop;
  int32_t Inputs;           // OnInput calls
  int32_t InputChannel;     // OnInput's first argument, last call
  int32_t InputCount;       // events of the last queue
  DWORD InputMessages[64];  // their short messages
  LONG InputTimes[64];
  int32_t NotesOn;
  // What Connect asked of the host: converted times (format, value as 64 bits,
  // result) and the tempo map.
  struct {
    int32_t Format;
    LONGLONG Raw;
    HRESULT Result;
  } Converted[6];
  LONG TicksToMsecs960, MsecsToTicks500;
  int32_t TicksPerQuarter, TempoCount;
  int32_t TempoAt0;
  HRESULT TempoAt0Result;
  // The in-place filter.
  int32_t InPlaceInit, InPlaceCheck, InPlaceSetFormat, InPlacePrepare, InPlaceReset, InPlaceProcess;
  LONG InPlaceLastFrames;
  // The null renderer.
  LONGLONG RendererFrames;
  int32_t RendererSamples;
  int32_t RendererChannels;
  float RendererLast[4096];
  int32_t RendererLastFloats;
};
using VxtDShowRecordProc = TVxtDShowRecord*(WINAPI*)();
