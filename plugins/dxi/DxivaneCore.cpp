/*
 * Turns host events into timed MIDI and renders audio around them. AddMfxEvent and OnLoop queue
 * entries stamped with a sample position and a loop pass; RenderBlock takes them out, hands MIDI
 * to MidiMessage, which by default reaches DecodeMidi and the virtual slots, and renders the
 * stretches in between. FLoopGen counts the passes the host has announced and FPosGen the pass
 * being rendered, so the two differ while a loop point is still queued. SaveState and LoadState
 * must agree on the order of the stream's words.
 */
#include "DxivaneCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
uint32_t Clamp7(uint32_t V) { return V > 127 ? 127 : V; }
uint32_t Clamp14(int64_t V) { return uint32_t(V < 0 ? 0 : V > 16383 ? 16383 : V); }
int32_t ClampToLong(int64_t V) {
  return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

// Only ever clears Ok, so a run of reads can share one flag and be checked once at the end.
uint32_t ReadWord(TStream& S, bool& Ok) {
  uint32_t W = 0;
  if (S.Read(&W, 4) != 4) Ok = false;
  return W;
}

void WriteWord(TStream& S, uint32_t W) { S.WriteBuffer(&W, 4); }

constexpr uint32_t kMsgProgram = 1025, kMsgNrpn = 1026;
}  // namespace

// Shifts the centre to 8192: -8192 gives 0, 0 gives 8192 and 8191 gives 16383.
uint32_t WheelTo14Bit(int32_t Value) { return Clamp14(int64_t(Value) + 8192); }

int MfxEventToMidi(const TMfxEventFields& E, TTimedMidi Out[4]) {
  const uint32_t Ch = E.Chan & 0x0F;
  const uint32_t B1 = Clamp7(E.Byte1), B2 = Clamp7(E.Byte2);
  auto Cc = [&](int I, uint32_t Num, uint32_t Val) { Out[I] = {E.Time, ShortMsg(0xB0 | Ch, Num, Val)}; };
  switch (E.Type) {
    case 0:  // note: its note off follows after the duration
      Out[0] = {E.Time, ShortMsg(0x90 | Ch, B1, B2)};
      // Summed in 64 bits and clamped, since a long duration could pass the end of the 32-bit
      // time.
      Out[1] = {ClampToLong(int64_t(E.Time) + E.Duration), ShortMsg(0x80 | Ch, B1, 0)};
      return 2;
    case 1: Out[0] = {E.Time, ShortMsg(0xA0 | Ch, B1, B2)}; return 1;
    case 2: Out[0] = {E.Time, ShortMsg(0xB0 | Ch, B1, B2)}; return 1;
    case 3: Out[0] = {E.Time, ShortMsg(0xC0 | Ch, B1, 0)}; return 1;
    case 4: Out[0] = {E.Time, ShortMsg(0xD0 | Ch, B1, 0)}; return 1;
    case 5: {
      const uint32_t V = WheelTo14Bit(E.Wheel);
      Out[0] = {E.Time, ShortMsg(0xE0 | Ch, V & 0x7F, V >> 7)};
      return 1;
    }
    case 6:
    case 7: {
      // The number goes out before the data, because DecodeMidi acts on data entry with the number
      // selected by then. Number 300 splits into 2 and 44.
      const uint32_t Num = Clamp14(E.Num), Val = Clamp14(E.Val);
      const bool Rpn = E.Type == 6;
      Cc(0, Rpn ? 101 : 99, Num >> 7);
      Cc(1, Rpn ? 100 : 98, Num & 0x7F);
      Cc(2, 6, Val >> 7);
      Cc(3, 38, Val & 0x7F);
      return 4;
    }
    case 16: Out[0] = {E.Time, E.ShortMsg}; return 1;
    default: return 0;
  }
}

// The length is checked against the limit and the bytes left before memory is taken for it. A
// refused length leaves Bytes untouched; a length of zero succeeds with an empty vector.
bool ReadBoundedBlock(TStream& S, std::vector<uint8_t>& Bytes) {
  bool Ok = true;
  const uint32_t Len = ReadWord(S, Ok);
  if (!Ok || Len > kDxivaneMaxBlob) return false;
  const int64_t Left = S.GetSize() - S.GetPosition();
  if (int64_t(Len) > Left) return false;
  Bytes.resize(Len);
  return Len == 0 || S.Read(Bytes.data(), int32_t(Len)) == int32_t(Len);
}

void WriteBlock(TStream& S, const void* Data, uint32_t Size) {
  WriteWord(S, Size);
  if (Size) S.WriteBuffer(Data, int32_t(Size));
}

TDxivaneCore::TDxivaneCore(const TDxivaneInfo& Info) : FInfo(Info) {
  FFullState = !(Info.Flags & dfNoFullState);
  std::fill(std::begin(FMap), std::end(FMap), -1);
}

void TDxivaneCore::SetSampleRate(int32_t Rate) {
  // The rate is a divisor in the time conversions, so zero and negative values are ignored.
  if (Rate > 0) FSampleRate = Rate;
}

int64_t TDxivaneCore::HostTimeToSamples(int32_t Ticks) {
  int32_t Ms = 0;
  if (Ticks == 0 || !FClock || !FClock->TicksToMsecs(Ticks, Ms)) return 0;
  // Adding 500 rounds to the nearest sample: 5 ms at 44100 is 220.5 and gives 221.
  return (int64_t(Ms) * FSampleRate + 500) / 1000;
}

int32_t TDxivaneCore::SamplesToHostTime(int64_t Samples) {
  if (!FClock) return 0;
  int32_t Ticks = 0;
  if (FClock->HasTimeConverter()) return FClock->SamplesToTicks(Samples, Ticks) ? Ticks : 0;
  const int64_t Ms = (Samples * 1000 - 500) / FSampleRate;
  return FClock->MsecsToTicks(ClampToLong(Ms), Ticks) ? Ticks : 0;
}

void TDxivaneCore::OnStart(int32_t Time) {
  FCurrentPos = ClampToLong(HostTimeToSamples(Time));
  FPosGen = FLoopGen = 0;
  FPlaying = true;
  FTransport.TransportChanged = true;
}

// The marker belongs to the pass it ends, falls due at Stop and carries the restart position in
// Data. The generation is raised after the insert, so events that follow count for the next pass.
void TDxivaneCore::OnLoop(int32_t Restart, int32_t Stop) {
  TMfxQueuedEvent M;
  M.Generation = FLoopGen;
  M.HostTime = Stop;
  M.DuePosition = ClampToLong(HostTimeToSamples(Stop));
  M.Kind = ekLoopMarker;
  M.Data = uint32_t(ClampToLong(HostTimeToSamples(Restart)));
  if (FQueue.IsFull() && FQueue.Capacity() < 512) FQueue.SetCapacity(FQueue.Capacity() + 8);
  FQueue.Insert(M);
  ++FLoopGen;
  FTransport.TransportChanged = true;
}

void TDxivaneCore::OnStop(int32_t Time) {
  FQueue.Clear();
  AllNotesOff();
  FPlaying = false;
  FCurrentPos = ClampToLong(HostTimeToSamples(Time));
  FPosGen = FLoopGen = 0;
  FTransport.TransportChanged = true;
}

void TDxivaneCore::AddMfxEvent(const TMfxEventFields& E) {
  TTimedMidi M[4];
  const int N = MfxEventToMidi(E, M);
  for (int I = 0; I < N; ++I) AddMidiEvent(M[I].Time, M[I].Msg);
}

void TDxivaneCore::AddMidiEvent(int32_t Time, uint32_t Msg) {
  if (FQueue.IsFull() && FQueue.Capacity() < 512) FQueue.SetCapacity(FQueue.Capacity() + 8);
  // In the next pass a smaller position is normal: with a loop from 88200 back to 0, an event for
  // 100 queued ahead keeps 100 although the current position is near 88200.
  int32_t Due = ClampToLong(HostTimeToSamples(Time));
  // An event already past within the current pass plays now, not never.
  if (Due < FCurrentPos && FPosGen == FLoopGen) Due = FCurrentPos;
  TMfxQueuedEvent E;
  E.Generation = FLoopGen;
  E.HostTime = Time;
  E.DuePosition = Due;
  E.Kind = ekMidi;
  E.Data = Msg;
  FQueue.Insert(E);
}

void TDxivaneCore::UpdateTransport(bool HasTime, int32_t StartTicks) {
  const int32_t Ticks = HasTime ? StartTicks : SamplesToHostTime(FCurrentPos);
  FTransport.PositionTicks = Ticks;
  FTransport.PositionSamples = FCurrentPos;
  int32_t Tempo = 0, Ms = 0;
  if (FClock && FClock->TempoAt(Ticks, Tempo)) {
    const double Bpm = Tempo / 100.0;
    if (Bpm != FTransport.Tempo) {
      FTransport.Tempo = Bpm;
      FTransport.TempoChanged = true;
    }
  }
  if (FClock && FClock->TicksToMsecs(Ticks, Ms))
    FTransport.PositionMs = Ms;
  else
    FTransport.PositionMs = std::llround(double(FCurrentPos) / FSampleRate * 1000.0);
  bool Enabled = false;
  int32_t Start = 0, End = 0;
  // Without an answer the last known loop stays in force. Folding example: a loop from 1920 to
  // 3840 and tick 4800 give 1920 + 2880 % 1920 = 2880.
  if (FClock && FClock->LoopState(Enabled, Start, End)) {
    FLoopEnabled = Enabled;
    FLoopStart = Start;
    FLoopEnd = End;
  }
  // A loop of no length folds nothing (and would divide by zero).
  if (FLoopEnabled && FLoopEnd > FLoopStart && Ticks >= FLoopEnd)
    FTransport.FoldedTicks = ClampToLong(FLoopStart + (int64_t(Ticks) - FLoopStart) % (int64_t(FLoopEnd) - FLoopStart));
  else
    FTransport.FoldedTicks = Ticks;
}

// Splits the block at each due event. At position 1000 with 512 frames and an event due at 1100,
// it renders 100 frames, passes the message with offset 100, then renders the remaining 412.
// BeginBlock and EndBlock enclose all parts.
void TDxivaneCore::RenderBlock(float* const* Buffers, int Pairs, int Frames) {
  for (int P = 0; P < Pairs; ++P)
    if (Buffers[P]) std::memset(Buffers[P], 0, size_t(Frames) * 8);
  BeginBlock(Buffers, Frames);
  int32_t Pos = FCurrentPos, Gen = FPosGen;
  int Rendered = 0;
  while (Rendered < Frames) {
    while (!FQueue.Empty()) {
      const TMfxQueuedEvent E = FQueue.Peek();
      if (E.DuePosition > Pos) break;
      FQueue.Pop();
      if (E.Kind == ekMidi) {
        MidiMessage(E.Data, Rendered);
        continue;
      }
      // A loop point: the rest renders from the restart, and what was queued for
      // the pass that ended is dropped.
      Pos = int32_t(E.Data);
      Gen = E.Generation + 1;
      AllNotesOff();
      FQueue.RemoveGeneration(E.Generation);
      break;
    }
    int Part = Frames - Rendered;
    if (!FQueue.Empty()) {
      const TMfxQueuedEvent E = FQueue.Peek();
      const int64_t Until = E.DuePosition < 0 ? 0 : int64_t(E.DuePosition) - Pos;
      // Zero when an event is already due after a jump to the restart; the outer loop then handles
      // it before rendering.
      Part = int(std::max<int64_t>(0, std::min<int64_t>(Part, Until)));
    }
    if (Part > 0) {
      RenderPart(Part);
      Rendered += Part;
      Pos = ClampToLong(int64_t(Pos) + Part);
    }
  }
  EndBlock();
  // While stopped, blocks still render and due events still play, but the position stays put.
  if (FPlaying) {
    FCurrentPos = Pos;
    FPosGen = Gen;
  }
}

void TDxivaneCore::NoteOn(int, int, int) {
  if (FFullState) return;
  ++FActiveNotes;
  FLastNoteMs = NowMs();
}

void TDxivaneCore::NoteOff(int, int, int) {
  if (FFullState) return;
  // Extra note offs must not push the count below zero.
  if (FActiveNotes > 0) --FActiveNotes;
  FLastNoteMs = NowMs();
}

int32_t TDxivaneCore::FindController(int32_t Param) const {
  for (int I = 0; I < 128; ++I)
    if (FMap[I] == Param) return I;
  return -1;
}

void TDxivaneCore::DecodeMidi(uint32_t Msg, int) {
  const int Status = Msg & 0xF0, Ch = Msg & 0x0F;
  const int D1 = (Msg >> 8) & 0x7F, D2 = (Msg >> 16) & 0x7F;
  switch (Status) {
    case 0x80: NoteOff(D1, FNoteOffVelocity ? 64 : D2, Ch); return;
    case 0x90:
      if (D2 == 0) NoteOff(D1, FNoteOffVelocity ? 64 : 0, Ch); else NoteOn(D1, D2, Ch);
      return;
    case 0xC0:
      if (D1 < FInfo.NumPrograms) PostToWindow(kMsgProgram, D1, 0);
      return;
    case 0xE0: PitchBend(Ch, D2 * 128 + D1); return;
    case 0xB0: break;
    default: return;
  }
  switch (D1) {
    // A coarse value acts at once with a fine part of 0 and is kept in FDataMsb for the fine
    // controller that may follow. That field is shared, so the pair must arrive together.
    case 1: FDataMsb = D2, Modulation(D2, 0); break;
    case 33: Modulation(FDataMsb, D2); break;
    case 2: FDataMsb = D2, Breath(D2, 0); break;
    case 34: Breath(FDataMsb, D2); break;
    case 7: Volume(Ch, int(std::lround(D2 / 127.0 * 65536))); break;
    case 10: FDataMsb = D2, Pan(Ch, D2, 0); break;
    case 42: Pan(Ch, FDataMsb, D2); break;
    case 64: Sustain(Ch, D2 > 63); break;
    case 66: Sostenuto(Ch, D2 > 63); break;
    // Selecting an NRPN sets both RPN halves to 127, and the reverse, so data entry has one target
    // at a time.
    case 98: FNrpnLsb = D2, FRpnMsb = FRpnLsb = 127; break;
    case 99: FNrpnMsb = D2, FRpnMsb = FRpnLsb = 127; break;
    case 100: FRpnLsb = D2, FNrpnMsb = FNrpnLsb = 127; break;
    case 101: FRpnMsb = D2, FNrpnMsb = FNrpnLsb = 127; break;
    case 6:
    case 38: {
      const bool Coarse = D1 == 6;
      if (Coarse) FDataMsb = D2;
      if (FRpnMsb == 0) {
        PitchBendRange(Ch, Coarse ? D2 : FDataMsb, Coarse ? 0 : D2);
      } else if (FRpnMsb == 127 && FNrpnMsb != 127 && (FInfo.Flags & dfNrpnParamNames)) {
        const int Value = Coarse ? D2 << 7 : FDataMsb << 7 | D2;
        PostToWindow(kMsgNrpn, FNrpnMsb * 128 + FNrpnLsb, float(Value / 16383.0));
        FNrpnMsb = FNrpnLsb = 127;
      }
      break;
    }
    case 120:
    case 123: AllNotesOff(); break;
    default: break;
  }
  // Reached by control changes only, including those handled above. An armed learn target takes
  // the next controller and is disarmed; otherwise a mapped controller sets its parameter: 64 in a
  // range of 0 to 100 gives 50.
  if (FInfo.Flags2 & 1) {
    if (FLearnTarget >= 0) {
      FMap[D1] = FLearnTarget;
      FLearnTarget = -1;
    } else if (FMap[D1] >= 0) {
      float Min = 0, Max = 1;
      ParameterRange(FMap[D1], Min, Max);
      SetParameter(FMap[D1], float(std::lround(D2 / 127.0 * (Max - Min) + Min)));
    }
  }
}

void TDxivaneCore::HandleWindowMessage(uint32_t Msg, int32_t A, float B) {
  if (Msg == kMsgProgram) {
    SetCurrentProgram(A);
  } else if (Msg == kMsgNrpn) {
    float Min = 0, Max = 1;
    ParameterRange(A, Min, Max);
    SetParameter(A, float(std::lround((Max - Min + 1) * B + Min)));
  }
}

// With the full-state flag clear only kMarkerNothing is written, yet the dirty flag can still be
// cleared.
void TDxivaneCore::SaveState(TStream& S, bool ClearDirty) {
  if (!FFullState) {
    WriteWord(S, kMarkerNothing);
  } else {
    WriteWord(S, kMarkerFull);
    WriteWord(S, FInfo.StateVersion);
    TMemoryStream Blob;
    ParamBlobLoadSave(Blob, true, FInfo.StateVersion);
    WriteBlock(S, Blob.Memory(), uint32_t(Blob.GetSize()));
    for (int32_t M : FMap) WriteWord(S, uint32_t(M));
    WriteWord(S, FNoteOffVelocity ? 1 : 0);
    StateLoadSave(S, true, FInfo.StateVersion);
  }
  if (ClearDirty) FDirty = false;
}

TDxivaneLoadResult TDxivaneCore::LoadState(TStream& S) {
  AllNotesOff();
  bool Ok = true;
  uint32_t Marker = 0, Version = ReadWord(S, Ok);
  // A first word of 0x8000 or more is a marker and the version follows; a smaller one is the
  // version itself, and then no blob, map or flag is read.
  if (Ok && Version >= 0x8000 && Version != kMarkerNothing) {
    Marker = Version;
    Version = ReadWord(S, Ok);
  }
  if (!Ok) return lrDamaged;
  if (Version == kMarkerNothing) return lrNothing;
  if (Version > FInfo.StateVersion) return lrTooNew;
  // Everything of the stream's own is read and checked before any of it is used,
  // so a damaged stream leaves the instance as it was.
  std::vector<uint8_t> Blob;
  int32_t Map[128];
  bool HasMap = false, HasFlag = false;
  uint32_t Flag = 0;
  if (Marker) {
    if (!ReadBoundedBlock(S, Blob)) return lrDamaged;
    // Markers are compared by order: kMarkerFull brings blob, map and flag, kMarkerFlagless blob
    // and map, kMarkerMapless the blob alone.
    if (Marker <= kMarkerFlagless) {
      HasMap = true;
      for (int32_t& M : Map) {
        M = int32_t(ReadWord(S, Ok));
        // Controllers mapped to a parameter that does not exist become unmapped.
        if (M < -1 || M >= FInfo.NumParams) M = -1;
      }
    }
    if (Marker <= kMarkerFull) {
      HasFlag = true;
      Flag = ReadWord(S, Ok);
    }
    if (!Ok) return lrDamaged;
  }
  BeforeStateLoad();
  if (Marker) {
    TMemoryStream M;
    if (!Blob.empty()) M.WriteBuffer(Blob.data(), int32_t(Blob.size()));
    M.SetPosition(0);
    ParamBlobLoadSave(M, false, Version);
  }
  // With FResetMap clear the learned map survives the load.
  if (FResetMap) std::fill(std::begin(FMap), std::end(FMap), -1);
  if (HasMap && FResetMap) std::copy(std::begin(Map), std::end(Map), FMap);
  if (HasFlag) FNoteOffVelocity = Flag & 1;
  return StateLoadSave(S, false, Version) ? lrLoaded : lrDamaged;
}

bool ReadEngineState(TStream& S, uint32_t Version, TEngineState& State) {
  State = {};
  if (Version >= 1) {
    bool Ok = true;
    const int32_t Offset = int32_t(ReadWord(S, Ok));
    if (!Ok) return false;
    State.HasOffset = true;
    State.Offset = std::clamp(Offset, -64, 64);
  }
  return ReadBoundedBlock(S, State.Bytes);
}

// The offset word is always written, so the result must be read with version 1 or higher.
void WriteEngineState(TStream& S, int32_t Offset, const void* Data, uint32_t Size) {
  WriteWord(S, uint32_t(Offset));
  WriteBlock(S, Data, Size);
}
