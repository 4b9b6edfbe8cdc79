/*
 * Runs a hosted plugin in another process and makes it look like a local one. RunLoad starts and
 * connects the program, sends bpLoad, takes over the plugin's description and sets FLoaded last.
 * After that, control calls pass through Call and Send, whose answer comes back in the request's
 * own message, while audio goes through RunBlocks and saved data through ReadPieces and
 * WritePieces. Events from the program arrive in HandleHostCall. FDead ends the traffic: with it
 * set, Send refuses everything but bpLoad and RunBlocks copies input to output.
 */
#include "BridgedPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KXBridgeIntf.h"
#include "Streams.h"
#include "WrapperOptionTable.h"
#include "SynthResModule.h"
#include "x32x64.h"

namespace {

int32_t TotalChannels(const std::vector<TPinRecord>& Pins) {
  int32_t N = 0;
  for (const TPinRecord& P : Pins) N += P.Channels;
  return N;
}

// Size bounds the search for the terminator, so a field filled to its last byte is still read
// within its limits.
String TextOf(const char* Field, size_t Size) { return AnsiToString(AnsiString(Field, strnlen(Field, Size))); }

}  // namespace

int32_t TBridgedPlugin::GetPluginBitness(int32_t Kind, const String& FileName) {
  if (IsVst2Kind(Kind) || IsVst3Kind(Kind)) {
    switch (GetExeKind(FileName)) {
      case ekPE64Dll: case ekPE64Exe: return bc64;
      case ekPE32Dll: case ekPE32Exe: return bc32;
      // StartProgram takes bcUnknown as the wrapper's own bitness, so a file of unknown kind still
      // gets a program.
      default: return bcUnknown;
    }
  }
  if (Kind == pkDxEffect || Kind == pkDxGenerator) return bc32;
  return bcUnknown;
}

bool TBridgedPlugin::CanBridge(int32_t Kind) { return IsVst2Kind(Kind) || IsVst3Kind(Kind); }

// The three connection handlers are set before the starting thread runs, so they are in place when
// the program connects. Without a callback no thread is started, and the load waits for Load.
TBridgedPlugin::TBridgedPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                               const TAudioPluginSettings& Settings, TBridgedStateCallback Callback)
    : TBaseAudioPlugin(AHost, AInfo, Settings), FBridge(std::make_unique<TBridgedConnection>()),
      FCallback(std::move(Callback)) {
  Log(L"TBridgedPlugin.Create", 0);
  FBitness = GetPluginBitness(FInfo.Kind, TextOf(FInfo.FileName, sizeof FInfo.FileName));
  FBridge->OnLog = [this](const String& Text) { Log(Text, 0); };
  FBridge->OnMessage = [this](int, TBridgeMessage* M) {
    // Other ids are reported as not handled here.
    if (M->Header()->Id < bhParamChanged || M->Header()->Id > bpLastMessage) return false;
    HandleHostCall(M);
    return true;
  };
  FBridge->OnDisconnected = [this](int Reason) {
    // A connection that ends because of Stop or the destructor is an expected end, not a failure.
    if (Reason != drDestroying && !FToldToStop.load() && !FDestroying.load()) Fail(false);
  };
  if (FCallback) {
    FPending = true;
    FStarter = std::thread([this] {
      const bool Loaded = RunLoad();
      // Cleared before the callback, which runs on this thread, so a callback that asks
      // GetLoadPending hears false.
      FPending = false;
      FCallback(Loaded ? bsLoaded : bsFailed);
    });
  }
}

// The order matters. FDestroying is set before Shutdown so that the lost connection is not taken
// for a failure. Both threads are joined before FProcess is touched: the starter writes it, and
// the reaper waits on a copy of the same handle, which must stay open until it has finished.
TBridgedPlugin::~TBridgedPlugin() {
  // Only a finished load has editors (the starting thread makes them) or an open one.
  if (FLoaded.load()) CloseAllEditors();
  FDestroying = true;
  FSkipped = true;
  FBridge->Shutdown();
  if (FStarter.joinable()) FStarter.join();
  if (FReaper.joinable()) FReaper.join();
  if (FProcess) {
    // A program that was told to go (or lost its connection) has this long to end.
    if (WaitForSingleObject(FProcess, BridgedStopGrace) != WAIT_OBJECT_0) TerminateProcess(FProcess, 1);
    CloseHandle(FProcess);
  }
  FBridge.reset();
  Log(L"Finished (TBridgedPlugin.Destroy)", 0);
}

bool TBridgedPlugin::Load() {
  // With a callback the starting thread owns the load, so this only reports its state; a second
  // call after a successful load does the same.
  if (FCallback || FLoaded.load()) return FLoaded.load();
  FPending = true;
  const bool Loaded = RunLoad();
  FPending = false;
  return Loaded;
}

void TBridgedPlugin::Skip() {
  // Set before Stop, which may return at once. RunLoad tests FSkipped after the connection, after
  // bpLoad and at its end, so a skipped load never becomes FLoaded.
  FSkipped = true;
  Stop();
}

void TBridgedPlugin::Stop() {
  // The exchange lets one caller through, even when several threads stop the plugin together.
  if (FToldToStop.exchange(true)) return;
  // The plugin's editor closes as the plugin expects, before its program ends.
  if (FLoaded.load()) CloseAllEditors();
  Log(L"TBridgedPlugin - told to stop", 0);
  if (FBridge->IsConnected()) FBridge->SendMessage(bcMessages, FBridge->NewRequest(bpStop, false), true, 1000);
  // Set last, because closing the editors needs Alive and Send, and both refuse once the plugin is
  // dead.
  FDead = true;
}

bool TBridgedPlugin::StartProgram() {
  const bool Plugin64 = FBitness == bc64 || (FBitness == bcUnknown && Is64BitBuild());
  const String Program = BridgeProgramPath(Plugin64);
  HANDLE Job = nullptr;
  if (TSynthResModule* M = TSynthResModule::Instance()) Job = M->BridgeJob();
  TBridgeLoaderQueue& Queue = TBridgeLoaderQueue::Instance();
  // The queue is left at one point below, which every path after a successful Enter reaches; a
  // failed Enter has nothing to leave.
  if (!Queue.Enter(*FBridge, BridgeConnectTimeout)) return false;
  bool Connected = false;
  if (FBridge->Connect()) {
    const HANDLE P = StartBridgeProgram(Program, FBridge->GetAddress(), false, Job);
    if (P == INVALID_HANDLE_VALUE) {
      Log(Format(L"TBridgedPlugin - %s could not be started", Program), 0);
    } else {
      // Kept before the wait, so the destructor closes the handle even if the program never
      // connects. After a failed start FProcess stays null, the value that the destructor and Fail
      // test for.
      FProcess = P;
      FBridge->WaitUntil([&] { return FBridge->IsConnected() || FSkipped.load(); }, BridgeConnectTimeout, P);
      // FSkipped is tested again, so a connection that comes in together with a skip counts as
      // failed and the program is ended.
      Connected = FBridge->IsConnected() && !FSkipped.load();
      if (!Connected) {
        Log(Format(L"TBridgedPlugin - %s did not connect", Program), 0);
        TerminateProcess(P, 1);
      }
    }
  }
  Queue.Leave(*FBridge);
  return Connected;
}

// Failures in here are told by the result alone: Send calls Fail only once FLoaded is set, so the
// host hears nothing of a load that did not succeed.
bool TBridgedPlugin::RunLoad() {
  if (!StartProgram()) return false;
  FStarted = true;
  TMessage M(FBridge->NewRequest(bpLoad));
  TBridgedLoadRecord R{};
  std::memcpy(R.Info, &FInfo, sizeof R.Info);
  R.SampleRate = FSampleRate;
  R.BlockSize = std::clamp(FBlockSize, 0, BridgedMaxBlockFrames);
  // Unset values get usable defaults: a tempo of 0 is sent as 140, and 0 steps per beat as 4.
  R.Tempo = FTempo > 0 ? FTempo : 140.0;
  R.Timing[0] = FTiming.StepsPerBar;
  R.Timing[1] = FTiming.StepsPerBeat ? FTiming.StepsPerBeat : 4;
  R.Timing[2] = FTiming.TicksPerBeat;
  std::memcpy(M->Payload(), &R, sizeof R);
  // Send returning true means that the request was answered; whether the plugin opened is in Arg1.
  if (!Send(M.get()) || M->Header()->Arg1 != 1 || FSkipped.load()) {
    Log(L"TBridgedPlugin - the bridge program did not open the plugin", 0);
    return false;
  }
  if (!Describe()) return false;
  // Reserves room ahead of the first block, for at least 256 frames: a block size of 64 reserves
  // 256, one of 1024 reserves 1024. The capability bit selects 8-byte samples instead of 4-byte
  // ones. RunBlocks grows the share again if a block needs more.
  GrowBlocks(std::max(FBlockSize, 256), (FCapabilities & 0x400) ? 8 : 4);
  // Set after Describe, because RunBlocks starts using the channel counts as soon as it sees
  // FLoaded.
  FLoaded = !FSkipped.load();
  Log(L"Finished (TBridgedPlugin.Load)", 0);
  return FLoaded.load();
}

// Runs during the load and again on bhIOChanged, so whatever it fills must bear being filled
// twice.
bool TBridgedPlugin::Describe() {
  TMessage M = Call(bpDescribe);
  // A payload shorter than the record is refused before the copy, which would otherwise read past
  // what was received.
  if (!M || M->ReceivedPayload() < sizeof(TBridgedDescription)) return false;
  TBridgedDescription D;
  // The check runs on this local copy, and the same copy is used below.
  std::memcpy(&D, M->Payload(), sizeof D);
  if (const char* Bad = CheckBridgedDescription(D)) {
    Log(L"TBridgedPlugin - the description is broken: " + AnsiToString(Bad), 0);
    return false;
  }
  FOpened = D.Opened != 0;
  FHasEditor = D.Flags & bdfHasEditor;
  // The Editor test keeps a repeated description from adding a second editor.
  if (FHasEditor && !Editor()) AddEditor(new TBridgedPluginEditor(this));
  FWantsMidi = D.Flags & bdfWantsMidi;
  FIsSynth = D.Flags & bdfIsSynth;
  FIsEffect = D.Flags & bdfIsEffect;
  FIsShell = D.Flags & bdfIsShell;
  // The program's answer replaces the value read from the file, so bcUnknown does not survive a
  // description.
  FBitness = (D.Flags & bdfIs64Bit) ? bc64 : bc32;
  FParamCount = D.ParamCount;
  FProgramCount = D.ProgramCount;
  FCapabilities = D.Capabilities;
  FLatency = D.Latency;
  FUniqueId = D.UniqueId;
  std::memcpy(&FId, D.Id, sizeof FId);
  std::vector<TPinRecord> Ins, Outs;
  for (int32_t i = 0; i < D.InputPins; ++i) Ins.push_back({D.InputChannels[i], D.InputDefaults[i] != 0});
  for (int32_t i = 0; i < D.OutputPins; ++i) Outs.push_back({D.OutputChannels[i], D.OutputDefaults[i] != 0});
  FInputChannels = TotalChannels(Ins);
  FOutputChannels = TotalChannels(Outs);
  SetPins(std::move(Ins), std::move(Outs));
  // An empty name keeps the present FDisplayName, and an empty version keeps FVersionText. Vendor
  // and category are taken even when empty.
  if (const String Name = Text(gtName, 0); !Name.empty()) FDisplayName = Name;
  FVendor = Text(gtVendor, 0);
  FCategory = Text(gtCategory, 0);
  if (const String V = Text(gtVersion, 0); !V.empty()) FVersionText = V;
  // Emptied first, or a second description would list the shell's plugins twice.
  FShellPlugins.Items.clear();
  for (int32_t i = 0; i < D.ShellCount; ++i) {
    TMessage E = Call(bpGetShellEntry, i);
    // An entry that can't be fetched ends the list; the entries before it stay and the description
    // still succeeds.
    if (!E) break;
    TShellPluginInfo S;
    S.Name = E->GetText();
    S.Kind = int32_t(uint32_t(E->Header()->Arg2));
    S.UniqueId = int32_t(E->Header()->Arg3);
    // The class id takes 16 bytes, More[0] to More[3], which is why the flags follow in More[4].
    std::memcpy(&S.ClassId, E->Header()->More, 16);
    S.Flags = E->Header()->More[4];
    FShellPlugins.Items.push_back(std::move(S));
  }
  return true;
}

// True when the program answered and knew the request; the reply is then in M. An unhandled
// request returns false but leaves the plugin alive. A missing answer after the load goes to Fail,
// which disables the plugin.
bool TBridgedPlugin::Send(TBridgeMessage* M) {
  if (FDead.load() && M->Header()->Id != bpLoad) return false;
  if (!FBridge->IsConnected()) return false;
  if (FBridge->Request(M)) return M->Header()->Arg1 != BridgeResultUnhandled;
  // Unanswered while still connected: the program hangs.
  if (FLoaded.load()) Fail(FBridge->IsConnected());
  return false;
}

TBridgedPlugin::TMessage TBridgedPlugin::Call(uint32_t Id, int32_t Arg1, uint64_t Arg2, uint32_t Arg3,
                                              const String* Text) {
  TMessage M(FBridge->NewRequest(Id));
  M->Header()->Arg1 = Arg1;
  M->Header()->Arg2 = Arg2;
  M->Header()->Arg3 = Arg3;
  if (Text) M->SetText(BridgedText(*Text));
  // Arg1 of 0 in the reply counts as failure here. A request for which 0 is a valid answer must
  // use Send itself, as GetCurrentProgram does.
  if (!Send(M.get()) || M->Header()->Arg1 == 0) return nullptr;
  return M;
}

String TBridgedPlugin::Text(uint32_t What, int32_t Index) {
  TMessage M = Call(bpGetText, Index, 0, What);
  return M ? BridgedText(M->GetText()) : String();
}

// The exchange makes the first failure the one that counts, whichever thread meets it; later ones
// return without telling the host again.
void TBridgedPlugin::Fail(bool Hung) {
  if (FDead.exchange(true)) return;
  Log(Hung ? L"TBridgedPlugin - the bridge program does not answer" : L"TBridgedPlugin - the bridge program is gone", 0);
  if (Hung && FBridge->IsConnected()) {
    // Sent on the connection directly, since Send already refuses now that FDead is set.
    FBridge->SendMessage(bcMessages, FBridge->NewRequest(bpStop, false), true, 100);
    const HANDLE P = FProcess;
    // Assigning to a std::thread that is still joinable would end the whole process, hence the
    // test. The waiting is done on a thread so that the caller, which may be processing audio, is
    // not held up for the grace time.
    if (P && !FReaper.joinable())
      FReaper = std::thread([P] {
        if (WaitForSingleObject(P, BridgedStopGrace) != WAIT_OBJECT_0) TerminateProcess(P, 1);
      });
  }
  if (FLoaded.load() && !FToldToStop.load() && !FDestroying.load()) FHost->OnProcessingDisabled(0);
}

// Handles what the program sends unasked. Numbers are checked or bounded before they are used as
// an index, parameter value, latency or log level.
void TBridgedPlugin::HandleHostCall(TBridgeMessage* M) {
  const TBridgeHeader& H = *M->Header();
  if (FDestroying.load()) return;
  switch (H.Id) {
    case bhParamChanged: {
      const float V = BitsFloat(H.Arg2);
      // The finite test comes before the clamp because a NaN would pass through std::clamp
      // unchanged.
      if (H.Arg1 >= 0 && H.Arg1 < FParamCount && std::isfinite(V)) ParamValueChanged(H.Arg1, std::clamp(V, 0.0f, 1.0f));
      break;
    }
    // The mask keeps the low three bytes: 0x01903C64 becomes 0x903C64.
    case bhMidiOut: MidiOut(H.Arg3 & 0xFFFFFF, H.Arg1 != 0); break;
    case bhLatency:
      FLatency = std::max(H.Arg1, 0);
      NotifyLatencyChanged(false);
      break;
    case bhIOChanged:
      // The new pins are read first, so the host finds the new layout when it is told of the
      // change.
      if (Describe()) NotifyIOChanged();
      break;
    case bhUpdate: UpdateHost(H.Arg1, H.Arg3 != 0); break;
    case bhEditorChanged: EditorChanged(H.Arg1 != 0); break;
    case bhEditorSize:
      // A size is taken only while the editor is open; EditorChanged follows in either case.
      if (TBridgedPluginEditor* E = Editor(); E && E->GetOpen()) E->TakeSize(H.Arg1, int32_t(H.Arg3));
      EditorChanged(H.More[0] != 0);
      break;
    case bhProcessingDisabled:
      // Shares the FDead exchange with Fail, so the host is told once, whichever comes first.
      if (!FDead.exchange(true)) FHost->OnProcessingDisabled(H.Arg1);
      break;
    case bhLog: Log(BridgedText(M->GetText()), std::clamp(H.Arg1, 0, 2)); break;
    case bhHint: ShowHint(BridgedText(M->GetText()), true); break;
    default: break;
  }
}

// Sized for the greatest number of MIDI events, so within the same frames and channels a burst of
// events does not force another growth during processing.
bool TBridgedPlugin::GrowBlocks(int32_t Frames, int32_t SampleSize) {
  const int32_t N = std::clamp(Frames, 1, BridgedMaxBlockFrames);
  const uint64_t Bytes = BridgedBlockLayout(N, FInputChannels, FOutputChannels, SampleSize, BridgedMaxMidiEvents).Total;
  return FBridge->IsConnected() && FBridge->GrowDataShare(bcBlocks, uint32_t(Bytes), true);
}

bool TBridgedPlugin::PrepareProcessing() {
  if (!FOpened || FDead.load()) return false;
  return GrowBlocks(std::max(FBlockSize, 256), (FCapabilities & 0x400) ? 8 : 4);
}

// Output channels with no matching input are silenced. With one input and two outputs, channel 0
// is copied and channel 1 is zeroed. From counts frames: 100 with 4-byte samples starts at byte
// 400.
void TBridgedPlugin::PassThrough(void** Inputs, void** Outputs, int32_t From, int32_t Frames, int32_t SampleSize) {
  if (!Outputs) return;
  for (int32_t c = 0; c < FOutputChannels; ++c) {
    if (!Outputs[c]) continue;
    uint8_t* To = static_cast<uint8_t*>(Outputs[c]) + size_t(From) * SampleSize;
    if (Inputs && c < FInputChannels && Inputs[c])
      std::memcpy(To, static_cast<const uint8_t*>(Inputs[c]) + size_t(From) * SampleSize, size_t(Frames) * SampleSize);
    else
      std::memset(To, 0, size_t(Frames) * SampleSize);
  }
}

// Cuts the call into pieces of at most BridgedMaxBlockFrames: with a limit of M, 2M + 10 frames
// run as M, M and 10. Each piece takes its events, fills the share, waits for the program and
// copies the outputs back.
void TBridgedPlugin::RunBlocks(void** Inputs, void** Outputs, int32_t Frames, int32_t SampleSize) {
  if (Frames <= 0) return;
  if (FDead.load() || !FLoaded.load()) return PassThrough(Inputs, Outputs, 0, Frames, SampleSize);
  TBridgedBlockShare* Share = FBridge->Blocks();
  // The loop goes with every block while the plugin is to see it, and that choice
  // with it: the plugin in the program answers its own time queries from the block.
  const bool SendLoop = GetProperties(ppSendLoop);
  TAudioTimeInfo Time{};
  FHost->GetTimeInfo(tiPpq | tiClock | (SendLoop ? tiLoopSamples | tiLoopPpq : 0), Time);
  for (int32_t From = 0; From < Frames; From += BridgedMaxBlockFrames) {
    const int32_t N = std::min(Frames - From, BridgedMaxBlockFrames);
    const bool Last = From + N >= Frames;
    FBlockEvents.clear();
    {
      // Held only while events are sorted out, not while the program works, so AddMidiEvent never
      // waits for a block.
      std::lock_guard l(FEventLock);
      auto Keep = FEvents.begin();
      for (auto& E : FEvents) {
        // Offsets count from the start of the whole call, so they are shifted by From: offset 1030
        // in a piece starting at 1024 becomes 6. The last piece takes everything left and clamps
        // it: offset 600 in a single piece of 512 frames becomes 511. Events beyond
        // BridgedMaxMidiEvents for a piece are dropped.
        if (Last || E.Offset < From + N) {
          if (FBlockEvents.size() < size_t(BridgedMaxMidiEvents))
            FBlockEvents.push_back({E.Port, E.Message, std::clamp(E.Offset - From, 0, N - 1)});
        } else {
          *Keep++ = E;
        }
      }
      FEvents.erase(Keep, FEvents.end());
    }
    const int32_t Count = int32_t(FBlockEvents.size());
    const TBridgedBlockLayout L = BridgedBlockLayout(N, FInputChannels, FOutputChannels, SampleSize, Count);
    // If the share can't grow, only this piece passes through; the next one tries again.
    if (L.Total > Share->GetElementSize() && !GrowBlocks(N, SampleSize)) {
      PassThrough(Inputs, Outputs, From, N, SampleSize);
      continue;
    }
    // Read after any growth above, so both pointers belong to the share at its present size.
    TBridgedBlockHeader* H = Share->Header();
    uint8_t* Base = Share->Data();
    if (!H) return PassThrough(Inputs, Outputs, From, Frames - From, SampleSize);
    H->Frames = N;
    H->Inputs = FInputChannels;
    H->Outputs = FOutputChannels;
    H->SampleSize = SampleSize;
    H->MidiCount = Count;
    // Each piece has its own position: a song position of 48000 and From 1024 give 49024.
    H->SongPosition = FSongPosition + From;
    H->Flags = (FPositionChanged ? bbfPositionJumped : 0) | (SampleSize == 8 ? bbfDouble : 0) |
               (SendLoop ? bbfSendLoop : 0);
    // Cleared so that a 1 left by the previous block is not taken for this block's success.
    H->Result = 0;
    H->Time = {Time.SongPosition, Time.PpqPosition, Time.Bpm, Time.LoopStart, Time.LoopEnd, Time.LoopStartPpq,
               Time.LoopEndPpq};
    // Cleared once a piece has carried the flag, so one jump is reported in one piece. A piece
    // skipped for lack of room leaves it set for the next.
    FPositionChanged = false;
    if (Count) std::memcpy(Base + L.Events, FBlockEvents.data(), size_t(Count) * sizeof(TBridgedMidiEvent));
    const size_t Bytes = size_t(N) * SampleSize;
    // Channels without a host buffer are zeroed, or the plugin would hear what an earlier block
    // left in the share.
    for (int32_t c = 0; c < FInputChannels; ++c) {
      uint8_t* To = Base + L.Inputs + c * L.ChannelBytes;
      if (Inputs && Inputs[c])
        std::memcpy(To, static_cast<const uint8_t*>(Inputs[c]) + size_t(From) * SampleSize, Bytes);
      else
        std::memset(To, 0, Bytes);
    }
    const int r = Share->RunBlock(FBridge->GetPeerProcess(), BridgedBlockTimeout);
    // Here 0 means that the program hung and other values that it is gone. Pieces already done
    // keep the plugin's output; the rest of the call passes through.
    if (r != 1) {
      Fail(r == 0);
      return PassThrough(Inputs, Outputs, From, Frames - From, SampleSize);
    }
    // The program answered but did not process this piece, so the input is passed on for it and
    // the plugin stays in use.
    if (H->Result != 1) {
      PassThrough(Inputs, Outputs, From, N, SampleSize);
      continue;
    }
    for (int32_t c = 0; c < FOutputChannels; ++c)
      if (Outputs && Outputs[c])
        std::memcpy(static_cast<uint8_t*>(Outputs[c]) + size_t(From) * SampleSize, Base + L.Outputs + c * L.ChannelBytes,
                    Bytes);
  }
}

void TBridgedPlugin::Process(float** Inputs, float** Outputs, int32_t Frames) {
  RunBlocks(reinterpret_cast<void**>(Inputs), reinterpret_cast<void**>(Outputs), Frames, 4);
}

void TBridgedPlugin::ProcessNative(double** Inputs, double** Outputs, int32_t Frames) {
  RunBlocks(reinterpret_cast<void**>(Inputs), reinterpret_cast<void**>(Outputs), Frames, 8);
}

// FrameOffset counts from the start of the next processing call; a negative one is moved to 0.
void TBridgedPlugin::AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) {
  std::lock_guard l(FEventLock);
  // The program takes so many per block; beyond them a flood is dropped, not queued without end.
  if (FEvents.size() < size_t(BridgedMaxMidiEvents) * 4) FEvents.push_back({Port, Message & 0xFFFFFF, std::max(FrameOffset, 0)});
}

void TBridgedPlugin::Reset() { Call(bpReset); }

// Before the program is connected, Send returns false and the value stays on this side. RunLoad
// then hands over FSampleRate, FBlockSize, FTempo and FTiming with bpLoad.
void TBridgedPlugin::SetSampleRate(int32_t Rate) {
  TBaseAudioPlugin::SetSampleRate(Rate);
  Call(bpSetSampleRate, Rate);
}

void TBridgedPlugin::SetBlockSize(int32_t Size) {
  TBaseAudioPlugin::SetBlockSize(Size);
  Call(bpSetBlockSize, std::clamp(Size, 0, BridgedMaxBlockFrames));
  // Left to RunLoad before the load is done, because the layout needs the channel counts from the
  // description.
  if (FLoaded.load()) GrowBlocks(std::max(Size, 256), (FCapabilities & 0x400) ? 8 : 4);
}

void TBridgedPlugin::SetTempo(double Bpm) {
  TBaseAudioPlugin::SetTempo(Bpm);
  // The double travels as its bit pattern in the 64-bit argument, so no precision is lost.
  Call(bpSetTempo, 0, DoubleBits(Bpm));
}

void TBridgedPlugin::SetTiming(const TSongTiming& Timing) {
  TBaseAudioPlugin::SetTiming(Timing);
  TMessage M(FBridge->NewRequest(bpSetTiming));
  M->Header()->More[0] = uint32_t(Timing.StepsPerBar);
  M->Header()->More[1] = uint32_t(Timing.StepsPerBeat);
  M->Header()->More[2] = uint32_t(Timing.TicksPerBeat);
  Send(M.get());
}

void TBridgedPlugin::SetPlaying(bool Playing) {
  TBaseAudioPlugin::SetPlaying(Playing);
  Call(bpSetPlaying, Playing ? 1 : 0);
}

void TBridgedPlugin::SetProcessMode(int32_t Flags) {
  TBaseAudioPlugin::SetProcessMode(Flags);
  Call(bpSetProcessMode, Flags);
}

void TBridgedPlugin::SetLatencies(int32_t Input, int32_t Output) {
  TBaseAudioPlugin::SetLatencies(Input, Output);
  Call(bpSetLatencies, Input, 0, uint32_t(Output));
}

void TBridgedPlugin::SetActive(bool Active) {
  TBaseAudioPlugin::SetActive(Active);
  Call(bpSetActive, Active ? 1 : 0);
}

void TBridgedPlugin::SetPinEnabled(bool IsInput, int32_t Index, bool Enabled) {
  TBaseAudioPlugin::SetPinEnabled(IsInput, Index, Enabled);
  TMessage M(FBridge->NewRequest(bpSetPinEnabled));
  M->Header()->Arg1 = Index;
  M->Header()->Arg3 = IsInput ? 1 : 0;
  M->Header()->More[0] = Enabled ? 1 : 0;
  Send(M.get());
}

void TBridgedPlugin::Idle() {
  // This message asks for no answer and goes round Send, so the test for a dead plugin has to be
  // made here.
  if (!FDead.load() && FBridge->IsConnected())
    FBridge->SendMessage(bcMessages, FBridge->NewRequest(bpIdle, false), true, BridgedRequestTimeout);
}

float TBridgedPlugin::GetParamValue(int32_t Index) {
  TMessage M = Call(bpGetParamValue, Index);
  const float V = M ? BitsFloat(M->Header()->Arg2) : 0.0f;
  // No answer, infinity and NaN all read as 0, so callers get a finite number.
  return std::isfinite(V) ? V : 0.0f;
}

void TBridgedPlugin::SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) {
  // A change that came from the plugin stays on this side; sending it would hand the plugin its
  // own change again.
  if (FromPlugin) return TBaseAudioPlugin::SetParamValue(Index, Value, Notify, FromPlugin);
  Call(bpSetParamValue, Index, FloatBits(Value), Notify ? 1 : 0);
}

int32_t TBridgedPlugin::GetCurrentProgram() {
  TMessage M(FBridge->NewRequest(bpGetProgram));
  // The inner max keeps the clamp's upper bound from falling below its lower one: with no programs
  // it is max(-1, 0), and the result is 0.
  return Send(M.get()) ? std::clamp(M->Header()->Arg1, 0, std::max(FProgramCount - 1, 0)) : 0;
}

void TBridgedPlugin::SetProgram(int32_t Index) { Call(bpSetProgram, Index); }

void TBridgedPlugin::SetProgramName(int32_t Index, String& Name, bool Notify) {
  Call(bpSetProgramName, Index, 0, 0, &Name);
  TBaseAudioPlugin::SetProgramName(Index, Name, Notify);
}

// One file can hold several plugins, so the class id and VstValue must agree as well as the name,
// which is compared without regard to case.
bool TBridgedPlugin::MatchesPlugin(const TPluginInfoRecord& Info) {
  return Info.Kind == FInfo.Kind &&
         LowerCase(TextOf(Info.FileName, sizeof Info.FileName)) == LowerCase(TextOf(FInfo.FileName, sizeof FInfo.FileName)) &&
         std::memcmp(&Info.ClassId, &FInfo.ClassId, sizeof Info.ClassId) == 0 && Info.VstValue == FInfo.VstValue;
}

// Works in both directions despite its name: mode 1 writes the plugin's state into Stream, and any
// other mode loads the state from Stream.
void TBridgedPlugin::SaveState(TStream* Stream, int32_t Mode, int32_t Flags) {
  if (!Stream || FDead.load()) return;
  if (Mode == 1)
    StateFromProgram(Stream, Flags);
  else
    StateToProgram(Stream, Flags);
}

bool TBridgedPlugin::ReadPieces(TStream* Stream, uint64_t Total) {
  // Total comes from the program, so it is bounded before anything is read. If a later piece
  // fails, those before it are already in Stream.
  if (Total > BridgedMaxStateSize) return false;
  for (uint64_t Offset = 0; Offset < Total;) {
    const uint64_t Piece = std::min(Total - Offset, BridgedMaxStatePiece);
    if (!FBridge->GrowDataShare(bcState, uint32_t(Piece), false)) return false;
    if (!Call(bpReadState, 0, Offset, uint32_t(Piece))) return false;
    Stream->WriteBuffer(FBridge->State()->GetView(), int32_t(Piece));
    Offset += Piece;
  }
  return true;
}

int64_t TBridgedPlugin::WritePieces(TStream* Stream) {
  // Counts from the stream's present position and is cut at BridgedMaxStateSize. With nothing
  // left, no piece is sent and the result is 0, which callers treat as success.
  const uint64_t Total =
      uint64_t(std::clamp<int64_t>(Stream->GetSize() - Stream->GetPosition(), 0, int64_t(BridgedMaxStateSize)));
  for (uint64_t Offset = 0; Offset < Total;) {
    const uint64_t Piece = std::min(Total - Offset, BridgedMaxStatePiece);
    if (!FBridge->GrowDataShare(bcState, uint32_t(Piece), false)) return -1;
    if (Stream->Read(FBridge->State()->GetView(), int32_t(Piece)) != int32_t(Piece)) return -1;
    TMessage W(FBridge->NewRequest(bpWriteState));
    W->Header()->Arg2 = Offset;
    W->Header()->Arg3 = uint32_t(Piece);
    // The total goes with every piece, split into halves: 0x100000005 is sent as 5 and 1.
    W->Header()->More[0] = uint32_t(Total);
    W->Header()->More[1] = uint32_t(Total >> 32);
    if (!Send(W.get()) || W->Header()->Arg1 != 1) return -1;
    Offset += Piece;
  }
  return int64_t(Total);
}

bool TBridgedPlugin::StateFromProgram(TStream* Stream, int32_t Flags) {
  TMessage M = Call(bpSaveState, 1, 0, uint32_t(Flags));
  return M && ReadPieces(Stream, M->Header()->Arg2);
}

bool TBridgedPlugin::StateToProgram(TStream* Stream, int32_t Flags) {
  const int64_t Start = Stream->GetPosition();
  const int64_t Total = WritePieces(Stream);
  if (Total < 0) return false;
  TMessage M = Call(bpLoadState, 0, uint64_t(Total), uint32_t(Flags));
  // The plugin read what was its own; what follows in the stream is the caller's.
  const uint64_t Used = M ? std::min(M->Header()->Arg2, uint64_t(Total)) : uint64_t(Total);
  Stream->SetPosition(Start + int64_t(Used));
  return M != nullptr;
}

bool TBridgedPlugin::PresetToProgram(TStream* Stream, uint32_t What) {
  if (!Stream || FDead.load()) return false;
  const int64_t Start = Stream->GetPosition();
  const int64_t Total = WritePieces(Stream);
  if (Total < 0) return false;
  TMessage M = Call(bpLoadPreset, 0, uint64_t(Total), What);
  const uint64_t Used = M ? std::min(M->Header()->Arg2, uint64_t(Total)) : uint64_t(Total);
  Stream->SetPosition(Start + int64_t(Used));
  // An answer alone is not success: More[0] tells whether the plugin took the preset. The stream
  // has been moved in either case.
  return M && M->Header()->More[0] == 1;
}

bool TBridgedPlugin::LoadCubasePreset(TStream* Stream, bool IsBank) {
  return PresetToProgram(Stream, IsBank ? bprFxBank : bprFxProgram);
}

bool TBridgedPlugin::LoadVst3Preset(TStream* Stream) { return PresetToProgram(Stream, bprVst3Preset); }

bool TBridgedPlugin::SaveCubasePreset(TStream* Stream, bool SingleProgram) {
  if (!Stream || FDead.load()) return false;
  TMessage M = Call(bpSavePreset, 0, 0, SingleProgram ? 1 : 0);
  return M && ReadPieces(Stream, M->Header()->Arg2);
}

TBridgedPluginEditor* TBridgedPlugin::Editor() const {
  for (int i = 0; i < GetEditorCount(); ++i)
    if (auto* E = dynamic_cast<TBridgedPluginEditor*>(GetEditors(i))) return E;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The editor

bool TBridgedPluginEditor::Alive() {
  if (!FPlugin->GetDead() && FPlugin->FBridge->IsConnected()) return true;
  FOpen = false;
  FWindow = nullptr;
  return false;
}

bool TBridgedPluginEditor::Open(HWND Parent, int32_t X, int32_t Y) {
  if (FOpen || !FPlugin->GetLoaded() || !Alive()) return false;
  TBaseAudioPluginEditor::Open(Parent, X, Y);
  const bool External = FPlugin->ExternalWindow && FPlugin->ExternalWindow();
  TBridgedPlugin::TMessage M(FPlugin->FBridge->NewRequest(bpEditorOpen));
  TBridgeHeader* H = M->Header();
  H->Arg1 = External ? 1 : 0;
  // The reply reuses these fields: More[0] and More[1] go out as the position and come back as the
  // size, with the window in More[2].
  H->Arg2 = BridgedWindowValue(Parent);
  H->More[0] = uint32_t(X);
  H->More[1] = uint32_t(Y);
  if (!FPlugin->Send(M.get()) || H->Arg1 != 1) return false;
  TakeSize(int32_t(H->More[0]), int32_t(H->More[1]));
  // Only a window of the program's is taken: the form places and shows what this gives.
  const HWND Window = BridgedWindow(H->More[2]);
  DWORD Owner = 0;
  // The handle must belong to the process started for this plugin. If it does not, the editor
  // still counts as open but GetWindowHandle gives null.
  FWindow = IsWindow(Window) && GetWindowThreadProcessId(Window, &Owner) && Owner == GetProcessId(FPlugin->FProcess)
                ? Window
                : nullptr;
  FExternal = External;
  FOpen = true;
  return true;
}

void TBridgedPluginEditor::CloseEditor() {
  if (!FOpen || !Alive()) return;
  // Cleared before the request, so a bhEditorSize that arrives while the editor closes is ignored.
  FOpen = false;
  FWindow = nullptr;
  FPlugin->Call(bpEditorClose);
}

void TBridgedPluginEditor::RefreshEditor() {
  if (FPlugin->GetProperties(ppRefreshEditors)) Idle(true);
}

void TBridgedPluginEditor::EditorIdle() { Idle(false); }

void TBridgedPluginEditor::Idle(bool Refresh) {
  if (!FOpen || !Alive()) return;
  TBridgeMessage* M = FPlugin->FBridge->NewRequest(bpEditorIdle, false);
  M->Header()->Arg1 = Refresh ? 1 : 0;
  FPlugin->FBridge->SendMessage(bcMessages, M, true, BridgedRequestTimeout);
}

void TBridgedPluginEditor::SetPosition(int32_t X, int32_t Y) {
  TBaseAudioPluginEditor::SetPosition(X, Y);
  // Place sends FLeft and FTop, so the base class has to take the new position first.
  Place(esMove);
}

// No flag is set, so the request serves to fetch the size in the answer.
void TBridgedPluginEditor::ReadSize() { Place(0); }

void TBridgedPluginEditor::Show(bool Visible) {
  TBaseAudioPluginEditor::Show(Visible);
  Place(Visible ? esShow : esHide);
}

HWND TBridgedPluginEditor::GetWindowHandle() { return FOpen && Alive() ? FWindow : nullptr; }

void TBridgedPluginEditor::Place(int32_t Flags) {
  if (!FOpen || !Alive()) return;
  TBridgedPlugin::TMessage M(FPlugin->FBridge->NewRequest(bpEditorSize));
  TBridgeHeader* H = M->Header();
  H->Arg1 = Flags;
  H->More[0] = uint32_t(FLeft);
  H->More[1] = uint32_t(FTop);
  // The size is taken only from a successful answer; otherwise FWidth and FHeight keep their
  // values.
  if (FPlugin->Send(M.get()) && H->Arg1 == 1) TakeSize(int32_t(H->More[0]), int32_t(H->More[1]));
}

void TBridgedPluginEditor::TakeSize(int64_t Width, int64_t Height) {
  FWidth = EditorSide(0, Width);
  FHeight = EditorSide(0, Height);
}
