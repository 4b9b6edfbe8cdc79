#pragma once
// What the adapter does apart from COM and DirectShow: the playback position and
// loop generations, the event queue fed by the host's events, the render walk
// that splits a block at each due event, the time conversions through the host's
// clock, the MIDI decoding into the synthesiser's slots and the persisted stream.
// The filter derives from it and gives it the host's interfaces as a clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseDX_EventQueue.h"
#include "Streams.h"

// Option flags of the information record.
enum : uint32_t {
  dfRefreshTimer = 1u << 0,
  dfNrpnParamNames = 1u << 2,
  dfNoLock = 1u << 4,
  dfTrackPosition = 1u << 5,
  dfSeparateFirstBuffer = 1u << 6,
  dfNoFullState = 1u << 31,  // clear: the instance starts with its full-state flag set
};

struct TDxivaneInfo {
  int32_t NumParams = 0, NumPrograms = 0, NumInputs = 2, NumOutputs = 2;
  const char* DisplayName = "";
  uint32_t StateVersion = 1;
  uint32_t Flags = 0;
  uint8_t Flags2 = 0;  // bit 0: controller-to-parameter learning
};

// The host's clock as its interfaces give it; every answer is false when the host
// lacks the interface, and the conversion that needs it gives 0.
class TDxivaneClock {
public:
  virtual ~TDxivaneClock() = default;
  virtual bool TicksToMsecs(int32_t Ticks, int32_t& Ms) = 0;          // tempo map
  virtual bool MsecsToTicks(int32_t Ms, int32_t& Ticks) = 0;          // tempo map
  virtual bool TempoAt(int32_t Ticks, int32_t& HundredthsBpm) = 0;    // tempo map
  virtual bool HasTimeConverter() = 0;
  virtual bool SamplesToTicks(int64_t Samples, int32_t& Ticks) = 0;   // time converter; false: failed
  virtual bool LoopState(bool& Enabled, int32_t& Start, int32_t& End) = 0;  // host transport
};

// One MFX event in the fields the decoding reads (the host's 17-byte record).
struct TMfxEventFields {
  int32_t Time = 0;
  int32_t Type = 0;
  uint8_t Chan = 0;
  uint8_t Byte1 = 0, Byte2 = 0;  // key/number/patch/amount, velocity/value
  uint32_t Duration = 0;
  int16_t Wheel = 0;
  uint16_t Num = 0, Val = 0;  // RPN/NRPN
  uint32_t ShortMsg = 0;
};

struct TTimedMidi {
  int32_t Time;
  uint32_t Msg;
};

inline uint32_t ShortMsg(uint32_t Status, uint32_t D1, uint32_t D2) { return Status | D1 << 8 | D2 << 16; }

// The MIDI messages of one MFX event (up to four; none for kinds that carry no
// MIDI). The channel is taken modulo 16 and data bytes are clamped to 0..127.
int MfxEventToMidi(const TMfxEventFields& E, TTimedMidi Out[4]);

// The 14-bit wheel value of a published wheel value (-8191..+8191, 0 = centre).
uint32_t WheelTo14Bit(int32_t Value);

// The transport record copied by the engine host each block.
struct TDxivaneTransport {
  bool TransportChanged = false;
  int32_t PositionTicks = 0;
  int64_t PositionSamples = 0;
  int64_t PositionMs = 0;
  bool TempoChanged = false;
  double Tempo = 120.0;
  int32_t FoldedTicks = 0;
};

// Bounds of what a persisted stream may hold.
constexpr uint32_t kDxivaneMaxBlob = 262144;
constexpr uint32_t kMarkerFull = 0x7FFFFFFC, kMarkerFlagless = 0x7FFFFFFD, kMarkerMapless = 0x7FFFFFFE,
                   kMarkerNothing = 0x7FFFFFFF;

enum TDxivaneLoadResult { lrLoaded, lrNothing, lrTooNew, lrDamaged };

// Reads a length word and that many bytes; false when the length is beyond
// kDxivaneMaxBlob or the bytes left. Raises nothing on a short stream.
bool ReadBoundedBlock(TStream& S, std::vector<uint8_t>& Bytes);
void WriteBlock(TStream& S, const void* Data, uint32_t Size);

class TDxivaneCore {
public:
  explicit TDxivaneCore(const TDxivaneInfo& Info);
  virtual ~TDxivaneCore() = default;

  void SetClock(TDxivaneClock* Clock) { FClock = Clock; }
  const TDxivaneInfo& Info() const { return FInfo; }

  // Transport and events from the host (the caller holds the instance lock).
  void OnStart(int32_t Time);
  void OnLoop(int32_t Restart, int32_t Stop);
  void OnStop(int32_t Time);
  void AddMfxEvent(const TMfxEventFields& E);
  void AddMidiEvent(int32_t Time, uint32_t Msg);

  // Conversions through the host's clock.
  int64_t HostTimeToSamples(int32_t Ticks);
  int32_t SamplesToHostTime(int64_t Samples);

  // Updates the transport record for a block starting at the sample's time (when it
  // has one) or at the current position.
  void UpdateTransport(bool HasTime, int32_t StartTicks);
  // Renders Frames frames into each output pair (interleaved stereo float): zeroes
  // them, then walks the queue from the current position.
  void RenderBlock(float* const* Buffers, int Pairs, int Frames);
  void ClearBlockFlags() { FTransport.TransportChanged = FTransport.TempoChanged = false; }

  // The base MIDI decoding (the default of the MIDI-message slot).
  void DecodeMidi(uint32_t Msg, int Position);
  void HandleWindowMessage(uint32_t Msg, int32_t A, float B);

  // Persistence: little-endian words.
  void SaveState(TStream& S, bool ClearDirty);
  TDxivaneLoadResult LoadState(TStream& S);
  uint32_t StateSizeMax() { return 4 + ExtraSizeMax(); }

  // State visible to the filter and tests.
  int32_t CurrentPosition() const { return FCurrentPos; }
  int32_t LoopGeneration() const { return FLoopGen; }
  bool Playing() const { return FPlaying; }
  int32_t SampleRate() const { return FSampleRate; }
  virtual void SetSampleRate(int32_t Rate);
  const TDxivaneTransport& Transport() const { return FTransport; }
  TMfxEventQueue& Queue() { return FQueue; }
  int32_t ControllerMap(int Cc) const { return FMap[Cc & 127]; }
  bool Dirty() const { return FDirty; }
  void SetDirty(bool D) { FDirty = D; }
  bool FullState() const { return FFullState; }
  void SetFullState(bool F) { FFullState = F; }
  bool NoteOffVelocity() const { return FNoteOffVelocity; }
  int ActiveNotes() const { return FActiveNotes; }
  int32_t CurrentProgram() const { return FProgram; }
  void SetLearnTarget(int32_t Param) { FLearnTarget = Param; }
  int32_t FindController(int32_t Param) const;

  // The synthesiser's slots (defaults: nothing).
  virtual std::string ProgramName(int32_t) { return {}; }
  virtual void SetCurrentProgram(int32_t P) { FProgram = P; }
  virtual void BeginBlock(float* const*, int) {}
  virtual void RenderPart(int) {}
  virtual void EndBlock() {}
  virtual void BeforeStateLoad() {}
  virtual bool StateLoadSave(TStream&, bool, uint32_t) { return true; }  // false: damaged
  virtual void ParamBlobLoadSave(TMemoryStream&, bool, uint32_t) {}
  virtual std::string ParameterName(int32_t) { return {}; }
  virtual uint32_t ExtraSizeMax() { return 0; }
  virtual void MidiMessage(uint32_t Msg, int Position) { DecodeMidi(Msg, Position); }
  virtual void AllNotesOff() {}
  virtual void NoteOn(int Note, int Velocity, int Channel);
  virtual void NoteOff(int Note, int Velocity, int Channel);
  virtual void PitchBend(int, int) {}
  virtual void PitchBendRange(int, int, int) {}
  virtual void Modulation(int, int) {}
  virtual void Breath(int, int) {}
  virtual void Sustain(int, bool) {}
  virtual void Sostenuto(int, bool) {}
  virtual void Pan(int, int, int) {}
  virtual void SetParameter(int32_t, float) {}
  virtual float ParameterValue(int32_t) { return 0; }
  virtual void ParameterRange(int32_t, float& Min, float& Max) { Min = 0, Max = 1; }
  virtual void Volume(int, int) {}
  // Carries a program or NRPN change to the hidden window's thread; the default
  // handles it at once.
  virtual void PostToWindow(uint32_t Msg, int32_t A, float B) { HandleWindowMessage(Msg, A, B); }
  virtual int64_t NowMs() { return 0; }

protected:
  TDxivaneInfo FInfo;
  TDxivaneClock* FClock = nullptr;
  TMfxEventQueue FQueue{256};
  TDxivaneTransport FTransport;
  int32_t FCurrentPos = 0, FLoopGen = 0, FPosGen = 0;
  bool FPlaying = false;
  int32_t FSampleRate = 44100;
  bool FFullState = true, FDirty = false, FNoteOffVelocity = false, FResetMap = true;
  int32_t FMap[128];
  int32_t FLearnTarget = -1;
  int32_t FProgram = 0;
  int FActiveNotes = 0;
  int64_t FLastNoteMs = 0;
  int FRpnMsb = 127, FRpnLsb = 127, FNrpnMsb = 127, FNrpnLsb = 127, FDataMsb = 0;
  bool FLoopEnabled = false;
  int32_t FLoopStart = 0, FLoopEnd = 0;
};

// The engine host's part of the stream: the time offset in beats (from version 1
// on), then the engine's own state as a length word and bytes. The offset is
// kept to -64..64; false when the stream is short or the length is out of bounds.
struct TEngineState {
  bool HasOffset = false;
  int32_t Offset = 0;
  std::vector<uint8_t> Bytes;
};
bool ReadEngineState(TStream& S, uint32_t Version, TEngineState& State);
void WriteEngineState(TStream& S, int32_t Offset, const void* Data, uint32_t Size);
