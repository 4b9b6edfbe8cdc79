/*
 * Runs one audio plugin in the bridge process on behalf of the wrapper. Requests arrive at Handle,
 * which writes the answer into the same message; Load has to succeed in creating a plugin before
 * other plugin requests have an effect. Audio takes a second path: a thread started by Load waits
 * for blocks in shared memory and runs the plugin directly on them. What the plugin reports goes
 * back through TBridgeSideHost as messages of its own. FProcessingLock separates the block thread
 * from the requests that take it, and Close ends that thread before the plugin is destroyed.
 */
#include "BridgeHosting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "PluginFacts.h"
#include "Streams.h"
#include "WrapperOptionTable.h"
#include "VST3Plug.h"
#include "VSTPlug.h"

namespace {

// ProcessBlock compares this sum over the pins with the channel count in the block header.
int32_t TotalChannels(const std::vector<TPinRecord>& Pins) {
  int32_t N = 0;
  for (const TPinRecord& P : Pins) N += P.Channels;
  return N;
}

// GetIsShell belongs to the two concrete plugin classes, so the format is found by dynamic_cast; a
// null pointer or another class gives false.
bool IsShell(const TBaseAudioPlugin* P) {
  if (const auto* V = dynamic_cast<const TVSTPlugin*>(P)) return V->GetIsShell();
  if (const auto* V = dynamic_cast<const TVST3Plugin*>(P)) return V->GetIsShell();
  return false;
}

bool Failed(const TBaseAudioPlugin* P) {
  if (const auto* V = dynamic_cast<const TVSTPlugin*>(P)) return V->GetFailed();
  if (const auto* V = dynamic_cast<const TVST3Plugin*>(P)) return V->GetFailed();
  return false;
}

String Vendor(const TBaseAudioPlugin* P) {
  if (const auto* V = dynamic_cast<const TVSTPlugin*>(P)) return AnsiToString(V->GetVendorName());
  if (const auto* V = dynamic_cast<const TVST3Plugin*>(P)) return V->GetVendor();
  return String();
}

}  // namespace

// The plugin's host in the bridge program: what the wrapper must hear is sent to
// it; the time comes with each block.
class TBridgeSideHost : public TBaseAudioPluginHost {
 public:
  explicit TBridgeSideHost(TBridgeHosting& Owner) : FOwner(Owner) {}
  void OnParamChanged(int32_t Index, float Value) override { FOwner.Tell(bhParamChanged, Index, FloatBits(Value)); }
  void OnEditorChanged(bool Resized) override { FOwner.EditorChanged(Resized); }
  void OnHint(const String& Text, bool) override { FOwner.Tell(bhHint, 0, 0, 0, &Text); }
  void GetTimeInfo(int32_t, TAudioTimeInfo& Answer) override {
    // FTime is filled by ProcessBlock just before the plugin processes, so a plugin asking during
    // a block gets that block's time.
    const TBridgedTime& T = FOwner.FTime;
    Answer = {T.SongPosition, T.PpqPosition, T.Bpm, T.LoopStart, T.LoopEnd, T.LoopStartPpq, T.LoopEndPpq};
  }
  void OnMidiOut(uint32_t Message, bool Immediate) override { FOwner.Tell(bhMidiOut, Immediate ? 1 : 0, 0, Message); }
  int32_t ConvertTime(bool ToTicks, int32_t Value) override {
    // As the wrapper converts: 960 per quarter against the song's ticks per beat.
    const TBaseAudioPlugin* P = FOwner.FPlugin.get();
    const TSongTiming T = P ? P->GetTiming() : TSongTiming{};
    // StepsPerBeat may be 0, as in the empty timing used without a plugin; the result is then 0
    // and the value comes back unconverted.
    const int32_t TicksPerBeat = T.StepsPerBeat ? T.TicksPerBeat / T.StepsPerBeat : 0;
    if (TicksPerBeat <= 0) return Value;
    const double F = 1.0 / TicksPerBeat;
    // With 384 ticks and 4 steps, TicksPerBeat is 96: 960 converts to 96 with ToTicks, and 96
    // converts back to 960 without it.
    return int32_t(std::lround(ToTicks ? Value / 960.0 / F : Value * F * 960.0));
  }
  void Log(const String& Text, int32_t Level) override {
    // Texts of level 0 or below stay in this process.
    if (Level > 0) FOwner.Tell(bhLog, Level, 0, 0, &Text);
  }
  void OnUpdate(int32_t What, bool Immediate) override { FOwner.Tell(bhUpdate, What, 0, Immediate ? 1 : 0); }
  void OnLatencyChanged(bool) override {
    // FPlugin is still null while the plugin's constructor runs, so a call made from there is
    // dropped.
    if (FOwner.FPlugin) FOwner.Tell(bhLatency, TPluginFacts::Latency(*FOwner.FPlugin));
  }
  void OnLatencyReport(int32_t Value) override { FOwner.Tell(bhLatency, Value); }
  void OnIOChanged() override { FOwner.Tell(bhIOChanged); }
  // No box is shown in this process: the text goes out as a level 1 log message and the plugin
  // gets 0 at once.
  int32_t MessageBox(const String& Text, int32_t) override {
    FOwner.Tell(bhLog, 1, 0, 0, &Text);
    return 0;
  }
  void OnProcessingDisabled(int32_t Reason) override { FOwner.Tell(bhProcessingDisabled, Reason); }

 private:
  TBridgeHosting& FOwner;
};

// The stop event is manual-reset: once Close has set it, it stays set for every later wait.
TBridgeHosting::TBridgeHosting(TBridgedConnection& Bridge)
    : FBridge(Bridge), FHost(std::make_unique<TBridgeSideHost>(*this)), FStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

TBridgeHosting::~TBridgeHosting() {
  Close();
  CloseHandle(FStop);
}

// The order matters. The block thread is stopped and joined first, then the editor is closed while
// its plugin still exists, and the plugin goes last. A second call finds nothing left to do, so
// the destructor may follow an explicit Close.
void TBridgeHosting::Close() {
  SetEvent(FStop);
  if (FRealTime.joinable()) FRealTime.join();
  EditorClose();
  std::lock_guard l(FProcessingLock);
  FPlugin.reset();
}

namespace {

const wchar_t EditorWindowClass[] = L"VexoBridgedEditor";

LRESULT CALLBACK EditorWindowProc(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
  // The window goes with the wrapper's editor, not with a click of the user's.
  if (Msg == WM_CLOSE) return 0;
  return DefWindowProcW(Window, Msg, W, L);
}

// A top-level window owned by the top-level window of Parent, its client area at the
// screen place of (X, Y) in Parent; hidden until the editor is in it.
HWND NewEditorWindow(HWND Parent, int32_t X, int32_t Y, const String& Title) {
  // The static makes the class register once per process; a failure is remembered too, and each
  // later call then returns null.
  static const bool Registered = [] {
    WNDCLASSW C{};
    C.lpfnWndProc = EditorWindowProc;
    C.hInstance = GetModuleHandleW(nullptr);
    C.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    C.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
    C.lpszClassName = EditorWindowClass;
    return RegisterClassW(&C) != 0;
  }();
  if (!Registered) return nullptr;
  const DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  POINT At{X, Y};
  ClientToScreen(Parent, &At);
  // Its client area there, where a child would be: the frame goes round it.
  RECT Frame{0, 0, 0, 0};
  // Adjusting an empty rectangle yields the frame's offsets. If left is -8 and top is -31, a
  // client corner wanted at (300, 200) puts the window at (292, 169).
  AdjustWindowRectEx(&Frame, Style, FALSE, 0);
  // The size of 100 by 100 is provisional until FitEditorWindow knows the editor's size. The style
  // lacks WS_VISIBLE, which keeps the window hidden.
  return CreateWindowExW(0, EditorWindowClass, Title.c_str(), Style, At.x + Frame.left, At.y + Frame.top, 100, 100,
                         GetAncestor(Parent, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

// Sends one notice to the wrapper. Without a connection it is dropped, not queued, and the caller
// learns nothing of the outcome.
void TBridgeHosting::Tell(uint32_t Id, int32_t Arg1, uint64_t Arg2, uint32_t Arg3, const String* Text) {
  if (!FBridge.IsConnected()) return;
  TBridgeMessage* M = FBridge.NewRequest(Id, false);
  M->Header()->Arg1 = Arg1;
  M->Header()->Arg2 = Arg2;
  M->Header()->Arg3 = Arg3;
  if (Text) M->SetText(BridgedText(*Text));
  FBridge.SendMessage(bcMessages, M, true, BridgedRequestTimeout);
}

// The return value says only whether the id belongs to the bridge's messages; how a request went
// is told in Arg1. Requests other than load and stop need a plugin and are answered with 0 without
// one.
bool TBridgeHosting::Handle(TBridgeMessage* M) {
  TBridgeHeader* H = M->Header();
  if (!IsBridgedMessage(H->Id)) return false;
  if (H->Id == bpLoad) {
    Load(M);
    return true;
  }
  if (H->Id == bpStop) {
    // The quit message goes to the calling thread, so Handle has to run on the thread whose
    // message loop is to end.
    PostQuitMessage(0);
    return true;
  }
  TBaseAudioPlugin* P = FPlugin.get();
  if (!P) {
    H->Arg1 = 0;
    return true;
  }
  // Copied because Arg1 is also the field for the answer.
  const int32_t A = H->Arg1;
  switch (H->Id) {
    case bpDescribe: Describe(M); break;
    case bpGetText: GetText(M); break;
    case bpGetShellEntry: GetShellEntry(M); break;
    // Cases that take FProcessingLock wait for a running block to finish, so the plugin isn't
    // changed in the middle of it.
    case bpSetSampleRate: { std::lock_guard l(FProcessingLock); P->SetSampleRate(A); } break;
    case bpSetBlockSize: { std::lock_guard l(FProcessingLock); P->SetBlockSize(std::clamp(A, 0, BridgedMaxBlockFrames)); } break;
    case bpSetActive: { std::lock_guard l(FProcessingLock); P->SetActive(A != 0); } break;
    case bpSetProcessMode: P->SetProcessMode(A); break;
    case bpSetTempo: {
      // Arg2 carries the bit pattern of a double, which can also be NaN or infinite; such a tempo,
      // or one not above 0, is ignored.
      const double Bpm = BitsDouble(H->Arg2);
      if (std::isfinite(Bpm) && Bpm > 0) P->SetTempo(Bpm);
    } break;
    case bpSetTiming:
      // Steps per beat divide: a zero would leave the plugin's arithmetic without a value.
      if (H->More[1] != 0) P->SetTiming({int32_t(H->More[0]), int32_t(H->More[1]), int32_t(H->More[2])});
      break;
    case bpSetPlaying: P->SetPlaying(A != 0); break;
    case bpSetSongPosition: P->SetSongPosition(A, H->Arg3 != 0); break;
    case bpSetLatencies: P->SetLatencies(A, int32_t(H->Arg3)); break;
    case bpReset: { std::lock_guard l(FProcessingLock); P->Reset(); } break;
    case bpGetParamValue:
      // The value travels as float bits in Arg2; an index out of range gives 0.
      H->Arg2 = A >= 0 && A < TPluginFacts::ParamCount(*P) ? FloatBits(P->GetParamValue(A)) : 0;
      break;
    case bpSetParamValue:
      if (A >= 0 && A < TPluginFacts::ParamCount(*P)) {
        const float V = BitsFloat(H->Arg2);
        // The finite check has to precede the clamp, because std::clamp passes NaN through
        // unchanged.
        if (std::isfinite(V)) P->SetParamValue(A, std::clamp(V, 0.0f, 1.0f), H->Arg3 != 0, false);
      }
      break;
    // Arg1 is the program number itself here, so the case returns before the general 1 is written
    // over it.
    case bpGetProgram: H->Arg1 = P->GetCurrentProgram(); return true;
    case bpSetProgram:
      if (A >= 0 && A < TPluginFacts::ProgramCount(*P)) P->SetProgram(A);
      break;
    case bpSetProgramName:
      if (A >= 0 && A < TPluginFacts::ProgramCount(*P)) {
        String Name = M->GetText();
        P->SetProgramName(A, Name, false);
      }
      break;
    case bpSaveState: SaveState(M); return true;
    case bpReadState: ReadState(M); return true;
    case bpWriteState: WriteState(M); return true;
    case bpLoadState: LoadState(M); return true;
    case bpSavePreset: SavePreset(M); return true;
    case bpLoadPreset: LoadPreset(M); return true;
    case bpIdle: P->Idle(); break;
    case bpSetPinEnabled: {
      std::lock_guard l(FProcessingLock);
      P->SetPinEnabled(H->Arg3 != 0, A, H->More[0] != 0);
    } break;
    case bpEditorOpen: EditorOpen(M); return true;
    case bpEditorClose: EditorClose(); break;
    case bpEditorSize: EditorSize(M); return true;
    case bpEditorIdle:
      if (TBaseAudioPluginEditor* E = Editor(); E && E->GetOpen()) {
        if (A == 1) {
          // The wrapper refreshes its editors: so does the plugin here, now and on its display updates.
          P->SetProperties(ppRefreshEditors, true);
          E->RefreshEditor();
        } else {
          E->EditorIdle();
        }
      }
      break;
    default:
      break;
  }
  // Reached by the cases that break. The 1 doesn't promise that a value was accepted: a tempo of 0
  // changes nothing and still ends here.
  H->Arg1 = 1;
  return true;
}

// Creates the plugin from the record in the payload. Arg1 stays 0 for a second load, a short
// payload, unusable timing or tempo, an unknown kind or a constructor that throws.
void TBridgeHosting::Load(TBridgeMessage* M) {
  TBridgeHeader* H = M->Header();
  H->Arg1 = 0;
  if (FPlugin || M->ReceivedPayload() < sizeof(TBridgedLoadRecord)) return;
  TBridgedLoadRecord R;
  std::memcpy(&R, M->Payload(), sizeof R);
  TPluginInfoRecord Info;
  std::memcpy(&Info, R.Info, sizeof Info);
  // The names come from another process, so their last byte is forced to zero before anything
  // reads them as strings.
  Info.Name[sizeof Info.Name - 1] = 0;
  Info.FileName[sizeof Info.FileName - 1] = 0;
  // Timing[1] is the steps per beat, which is used as a divisor, so 0 is refused.
  if (R.Timing[1] == 0 || !std::isfinite(R.Tempo) || R.Tempo <= 0) return;
  const TAudioPluginSettings Settings{R.SampleRate, std::clamp(R.BlockSize, 0, BridgedMaxBlockFrames), R.Tempo,
                                      {R.Timing[0], R.Timing[1], R.Timing[2]}};
  try {
    if (IsVst2Kind(Info.Kind))
      FPlugin = std::make_unique<TVSTPlugin>(FHost.get(), &Info, Settings, Info.VstValue);
    else if (IsVst3Kind(Info.Kind))
      FPlugin = std::make_unique<TVST3Plugin>(FHost.get(), &Info, Settings);
  } catch (...) {
    // An exception from the plugin's constructor ends as a failed load instead of leaving this
    // function.
    FPlugin.reset();
  }
  if (!FPlugin) return;
  // A plugin that was created but didn't open is kept: it can still be described, and another load
  // is refused while it is there.
  H->Arg1 = TPluginFacts::Opened(*FPlugin) ? 1 : 0;
  // The thread starts only once there is a plugin.
  if (!FRealTime.joinable()) FRealTime = std::thread([this] { RealTime(); });
}

void TBridgeHosting::Describe(TBridgeMessage* M) {
  TBaseAudioPlugin& P = *FPlugin;
  // Zeroed first, so pin entries beyond the counts go out as 0.
  TBridgedDescription D{};
  D.Opened = TPluginFacts::Opened(P) ? 1 : 0;
  // The last flag is the pointer size of this process, which is also the plugin's.
  D.Flags = (TPluginFacts::HasEditor(P) ? bdfHasEditor : 0) | (TPluginFacts::WantsMidi(P) ? bdfWantsMidi : 0) |
            (TPluginFacts::IsSynth(P) ? bdfIsSynth : 0) | (TPluginFacts::IsEffect(P) ? bdfIsEffect : 0) |
            (IsShell(&P) ? bdfIsShell : 0) | (Failed(&P) ? bdfFailed : 0) | (sizeof(void*) == 8 ? bdfIs64Bit : 0);
  D.ParamCount = std::clamp(TPluginFacts::ParamCount(P), 0, BridgedMaxParams);
  D.ProgramCount = std::clamp(TPluginFacts::ProgramCount(P), 0, BridgedMaxPrograms);
  D.CurrentProgram = P.GetCurrentProgram();
  D.Capabilities = TPluginFacts::Capabilities(P);
  D.Latency = std::max(TPluginFacts::Latency(P), 0);
  D.UniqueId = P.GetUniqueId();
  D.ShellCount = int32_t(std::min<size_t>(P.GetShellPlugins().Items.size(), BridgedMaxShellEntries));
  auto Pins = [](const std::vector<TPinRecord>& From, int32_t& Count, uint8_t* Channels, uint8_t* Defaults) {
    // The count is cut before the loop, so at most BridgedMaxPins entries are written to each
    // array.
    Count = int32_t(std::min<size_t>(From.size(), BridgedMaxPins));
    for (int32_t i = 0; i < Count; ++i) {
      Channels[i] = uint8_t(std::clamp(From[i].Channels, 1, BridgedMaxChannelsPerPin));
      Defaults[i] = From[i].DefaultEnabled ? 1 : 0;
    }
  };
  Pins(P.GetInputPins(), D.InputPins, D.InputChannels, D.InputDefaults);
  Pins(P.GetOutputPins(), D.OutputPins, D.OutputChannels, D.OutputDefaults);
  const TGUID Id = TPluginFacts::Id(P);
  std::memcpy(D.Id, &Id, 16);
  std::memcpy(M->Payload(), &D, sizeof D);
  // The received length counts the message header as well as the record.
  M->SetReceived(BridgeHeaderSize + sizeof D);
  M->Header()->Arg1 = 1;
}

void TBridgeHosting::GetText(TBridgeMessage* M) {
  TBaseAudioPlugin& P = *FPlugin;
  // One number serves as parameter, program or note index, depending on Arg3. An index out of
  // range or an unknown Arg3 leaves the text empty and is still answered with 1.
  const int32_t I = M->Header()->Arg1;
  const bool Param = I >= 0 && I < TPluginFacts::ParamCount(P);
  String Text;
  switch (M->Header()->Arg3) {
    case gtName: Text = P.GetDisplayName(); break;
    case gtVendor: Text = Vendor(&P); break;
    case gtCategory: Text = P.GetCategory(); break;
    case gtVersion: Text = P.GetVersionText(); break;
    case gtParamName: if (Param) Text = P.GetParamName(I); break;
    case gtParamDisplay: if (Param) Text = P.GetParamDisplay(I, false); break;
    case gtParamLabel: if (Param) Text = P.GetParamLabel(I); break;
    case gtProgramName: if (I >= 0 && I < TPluginFacts::ProgramCount(P)) Text = P.GetProgramName(I, false); break;
    case gtNoteName: if (I >= 0 && I < 128) Text = P.GetNoteName(I); break;
    default: break;
  }
  M->SetText(BridgedText(Text));
  M->Header()->Arg1 = 1;
}

void TBridgeHosting::GetShellEntry(TBridgeMessage* M) {
  const std::vector<TShellPluginInfo>& Items = FPlugin->GetShellPlugins().Items;
  const int32_t I = M->Header()->Arg1;
  if (I < 0 || I >= int32_t(Items.size()) || I >= BridgedMaxShellEntries) {
    M->Header()->Arg1 = 0;
    return;
  }
  const TShellPluginInfo& E = Items[size_t(I)];
  M->Header()->Arg1 = 1;
  // Going through uint32_t keeps a negative kind from being sign-extended over the upper half of
  // Arg2.
  M->Header()->Arg2 = uint64_t(uint32_t(E.Kind));
  M->Header()->Arg3 = uint32_t(E.UniqueId);
  // The 16 bytes of the class id fill More[0] to More[3], so the flags follow in More[4].
  std::memcpy(M->Header()->More, &E.ClassId, 16);
  M->Header()->More[4] = E.Flags;
  M->SetText(BridgedText(E.Name));
}

// Holds the saved bytes in FSaved, from which ReadState hands them out. Each call discards the
// previous contents; a state above the limit leaves FSaved empty and gives false.
bool TBridgeHosting::Keep(TMemoryStream& S) {
  const uint64_t Size = uint64_t(S.GetSize());
  FSaved.clear();
  if (Size > BridgedMaxStateSize) return false;
  const auto* Bytes = static_cast<const uint8_t*>(S.Memory());
  FSaved.assign(Bytes, Bytes + Size);
  return true;
}

void TBridgeHosting::SaveState(TBridgeMessage* M) {
  TMemoryStream S;
  // The plugin's SaveState works both ways: 1 writes to the stream here, while LoadState passes 0
  // to read from it.
  FPlugin->SaveState(&S, 1, int32_t(M->Header()->Arg3));
  const bool Kept = Keep(S);
  // The wrapper needs the size to fetch the bytes afterwards with ReadState.
  M->Header()->Arg2 = FSaved.size();
  M->Header()->Arg1 = Kept ? 1 : 0;
}

void TBridgeHosting::SavePreset(TBridgeMessage* M) {
  TMemoryStream S;
  const bool Saved = FPlugin->SaveCubasePreset(&S, M->Header()->Arg3 != 0);
  const bool Kept = Saved && Keep(S);
  M->Header()->Arg2 = FSaved.size();
  M->Header()->Arg1 = Kept ? 1 : 0;
}

// Copies one piece of FSaved into the shared view. With 100000 bytes kept and a share of 65536,
// the wrapper asks for 65536 bytes at offset 0, then 34464 at offset 65536. FSaved isn't consumed,
// so a piece can be asked for again.
void TBridgeHosting::ReadState(TBridgeMessage* M) {
  const uint64_t Offset = M->Header()->Arg2, Bytes = M->Header()->Arg3;
  TBridgeDataShare* Share = FBridge.State();
  const bool Sound = Share->GetView() &&
                     !CheckBridgedStatePiece(Offset, Bytes, FSaved.size(), Share->GetElementSize());
  if (Sound && Bytes) std::memcpy(Share->GetView(), FSaved.data() + Offset, size_t(Bytes));
  M->Header()->Arg1 = Sound ? 1 : 0;
}

void TBridgeHosting::WriteState(TBridgeMessage* M) {
  const uint64_t Offset = M->Header()->Arg2, Bytes = M->Header()->Arg3;
  // The total comes in two 32-bit halves: More[0] = 16 and More[1] = 1 make 4294967312.
  const uint64_t Total = uint64_t(M->Header()->More[0]) | (uint64_t(M->Header()->More[1]) << 32);
  TBridgeDataShare* Share = FBridge.State();
  const bool Sound = Share->GetView() && !CheckBridgedStatePiece(Offset, Bytes, Total, Share->GetElementSize());
  if (Sound) {
    // The piece at offset 0 starts a new state and sizes the buffer for all of it, so it has to
    // come first. A later piece that names another total is answered with 0.
    if (Offset == 0) FIncoming.assign(size_t(Total), 0);
    if (FIncoming.size() == Total && Bytes)
      std::memcpy(FIncoming.data() + Offset, Share->GetView(), size_t(Bytes));
  }
  M->Header()->Arg1 = Sound && FIncoming.size() == Total ? 1 : 0;
}

// Hands the state collected by WriteState to Into as a stream. Arg2 brings the expected size and,
// on success, returns how far the plugin read: 420 if it took 420 of 500 bytes. The buffer is
// emptied either way, so another load needs the pieces sent again.
bool TBridgeHosting::TakeIncoming(TBridgeMessage* M, const std::function<void(TMemoryStream&)>& Into) {
  if (M->Header()->Arg2 != FIncoming.size()) {
    FIncoming.clear();
    return false;
  }
  TMemoryStream S;
  if (!FIncoming.empty()) S.Write(FIncoming.data(), int32_t(FIncoming.size()));
  FIncoming.clear();
  // Writing left the position at the end; the plugin has to read from the start.
  S.SetPosition(0);
  {
    // Only the plugin's own reading is done under the lock; the copying above doesn't hold up a
    // block.
    std::lock_guard l(FProcessingLock);
    Into(S);
  }
  // What the plugin read of it: the rest belongs to whatever follows in the wrapper's stream.
  M->Header()->Arg2 = uint64_t(std::max<int64_t>(S.GetPosition(), 0));
  return true;
}

void TBridgeHosting::LoadState(TBridgeMessage* M) {
  const int32_t Flags = int32_t(M->Header()->Arg3);
  M->Header()->Arg1 = TakeIncoming(M, [&](TMemoryStream& S) { FPlugin->SaveState(&S, 0, Flags); }) ? 1 : 0;
}

// Gives two answers: Arg1 says that the data was complete and passed on, More[0] whether the
// plugin accepted it.
void TBridgeHosting::LoadPreset(TBridgeMessage* M) {
  const uint32_t What = M->Header()->Arg3;
  bool Took = false;
  // An unknown What stops before TakeIncoming, so the collected bytes stay in FIncoming.
  const bool Handled = What <= bprLast && TakeIncoming(M, [&](TMemoryStream& S) {
    Took = What == bprVst3Preset ? FPlugin->LoadVst3Preset(&S) : FPlugin->LoadCubasePreset(&S, What == bprFxBank);
  });
  M->Header()->More[0] = Took ? 1 : 0;
  M->Header()->Arg1 = Handled ? 1 : 0;
}

void TBridgeHosting::RealTime() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  TBridgedBlockShare* Share = FBridge.Blocks();
  uint32_t Seen = 0;
  {
    // Starts from the request number already in the share, so a block asked for earlier isn't
    // taken for a new one. The number is read atomically because the wrapper's process writes it.
    std::lock_guard l(Share->ViewLock());
    if (TBridgedBlockHeader* H = Share->Header()) Seen = std::atomic_ref<uint32_t>(H->Request).load();
  }
  std::unique_lock<std::mutex> View;
  // A true result comes with View locked. The header pointer is used only under that lock, which
  // is released at the end of each round; setting FStop ends the loop.
  while (Share->WaitForBlock(FStop, Seen, View)) {
    TBridgedBlockHeader* H = Share->Header();
    // FBlocks advances only while a callback is set.
    if (OnBlock) OnBlock(++FBlocks);
    ProcessBlock(*H, Share->GetElementSize());
    // The block is reported finished only after its result and output are in the share.
    Share->FinishBlock(Seen);
    View.unlock();
  }
}

void TBridgeHosting::ProcessBlock(TBridgedBlockHeader& H, uint64_t ShareSize) {
  // The header is read once into a copy: the wrapper's process may write it meanwhile.
  TBridgedBlockHeader B;
  std::memcpy(&B, &H, sizeof B);
  // Set first, so that each early return below reports failure.
  H.Result = 0;
  // Held for the whole block, so the plugin can't be destroyed or reset while it processes.
  std::lock_guard l(FProcessingLock);
  TBaseAudioPlugin* P = FPlugin.get();
  if (!P || CheckBridgedBlock(B, ShareSize) || Failed(P)) return;
  const bool Double = B.SampleSize == 8;
  const int32_t Ins = TotalChannels(P->GetInputPins()), Outs = TotalChannels(P->GetOutputPins());
  // The plugin's pins may differ from what the wrapper laid the block out for; the buffers
  // wouldn't match then.
  if (B.Inputs != Ins || B.Outputs != Outs) return;
  // The layout is computed from the checked copy, not from the shared header; its offsets count
  // from the start of that header.
  const TBridgedBlockLayout L = BridgedBlockLayout(B.Frames, B.Inputs, B.Outputs, B.SampleSize, B.MidiCount);
  uint8_t* Base = reinterpret_cast<uint8_t*>(&H);
  // Has to be set before the plugin processes, as GetTimeInfo answers from it.
  FTime = B.Time;
  P->SetProperties(ppSendLoop, (B.Flags & bbfSendLoop) != 0);
  P->SetSongPosition(B.SongPosition, (B.Flags & bbfPositionJumped) != 0);
  const auto* Events = reinterpret_cast<const TBridgedMidiEvent*>(Base + L.Events);
  // The mask keeps the three low bytes of the message: 0x12903C40 becomes 0x903C40.
  for (int32_t i = 0; i < B.MidiCount; ++i)
    P->AddMidiEvent(Events[i].Port, Events[i].Message & 0xFFFFFF, std::clamp(Events[i].Offset, 0, B.Frames));
  if (Double) {
    // The pointer arrays are members so that their storage is reused; with an unchanged channel
    // count, resize allocates nothing on this thread.
    FDoubleIn.resize(size_t(Ins));
    FDoubleOut.resize(size_t(Outs));
    // The pointers lead straight into the share, so samples aren't copied. With 2048 bytes per
    // channel, input 2 begins 4096 bytes after L.Inputs.
    for (int32_t c = 0; c < Ins; ++c) FDoubleIn[c] = reinterpret_cast<double*>(Base + L.Inputs + c * L.ChannelBytes);
    for (int32_t c = 0; c < Outs; ++c) FDoubleOut[c] = reinterpret_cast<double*>(Base + L.Outputs + c * L.ChannelBytes);
    P->ProcessNative(FDoubleIn.data(), FDoubleOut.data(), B.Frames);
  } else {
    FFloatIn.resize(size_t(Ins));
    FFloatOut.resize(size_t(Outs));
    for (int32_t c = 0; c < Ins; ++c) FFloatIn[c] = reinterpret_cast<float*>(Base + L.Inputs + c * L.ChannelBytes);
    for (int32_t c = 0; c < Outs; ++c) FFloatOut[c] = reinterpret_cast<float*>(Base + L.Outputs + c * L.ChannelBytes);
    P->Process(FFloatIn.data(), FFloatOut.data(), B.Frames);
  }
  // Asked again because the plugin may have failed during this very block.
  H.Result = Failed(P) ? 0 : 1;
}

// Only the first editor is bridged; null means no plugin or no editor.
TBaseAudioPluginEditor* TBridgeHosting::Editor() const {
  return FPlugin && FPlugin->GetEditorCount() ? FPlugin->GetEditors(0) : nullptr;
}

void TBridgeHosting::EditorOpen(TBridgeMessage* M) {
  TBridgeHeader* H = M->Header();
  TBaseAudioPluginEditor* E = Editor();
  const HWND Parent = BridgedWindow(H->Arg2);
  const bool External = H->Arg1 == 1;
  // Read before the answer is written, since More[0] and More[1] later return the width and
  // height.
  const int32_t X = int32_t(H->More[0]), Y = int32_t(H->More[1]);
  H->Arg1 = 0;
  if (!E || !IsWindow(Parent)) return;
  // Closes an editor left open from before. E is used again below, so CloseEditor has to leave the
  // editor object alive.
  EditorClose();
  HWND Host = Parent;
  if (External) {
    FEditorWindow = NewEditorWindow(Parent, X, Y, FPlugin->GetDisplayName());
    if (!FEditorWindow) return;
    Host = FEditorWindow;
  }
  // A VST 2 plugin's window goes into a panel of ours, which is then the window
  // that the wrapper places.
  if (auto* V = dynamic_cast<TVSTPluginEditor*>(E)) V->CreatePanel(Host);
  // A window of its own already stands at the wanted place, so the editor goes to its corner;
  // otherwise X and Y apply within the parent.
  if (!E->Open(Host, External ? 0 : X, External ? 0 : Y)) {
    // Also removes the window created above, so a failed opening leaves none behind.
    EditorClose();
    return;
  }
  if (External) {
    // Fitted before it is shown, so the provisional size never appears; showing it doesn't take
    // the focus from the wrapper.
    FitEditorWindow();
    ShowWindow(FEditorWindow, SW_SHOWNOACTIVATE);
  }
  H->Arg1 = 1;
  H->More[0] = uint32_t(E->GetWidth());
  H->More[1] = uint32_t(E->GetHeight());
  H->More[2] = BridgedWindowValue(External ? FEditorWindow : E->GetWindowHandle());
}

// The editor is closed while its host window still exists. FEditorWindow is cleared before
// DestroyWindow, which sends messages during the call, so code run by them finds no window.
// Windows lets only the creating thread destroy a window, so this belongs on the thread that
// opened the editor.
void TBridgeHosting::EditorClose() {
  if (TBaseAudioPluginEditor* E = Editor()) E->CloseEditor();
  if (HWND W = std::exchange(FEditorWindow, nullptr)) DestroyWindow(W);
}

void TBridgeHosting::EditorSize(TBridgeMessage* M) {
  TBridgeHeader* H = M->Header();
  TBaseAudioPluginEditor* E = Editor();
  if (!E || !E->GetOpen()) {
    H->Arg1 = 0;
    return;
  }
  const int32_t Flags = H->Arg1;
  // In a window of its own the editor stays at its corner; the user moves the window.
  if ((Flags & esMove) && !FEditorWindow) E->SetPosition(int32_t(H->More[0]), int32_t(H->More[1]));
  if (Flags & (esShow | esHide)) {
    // If both flags are set, showing wins.
    const bool Visible = (Flags & esShow) != 0;
    E->Show(Visible);
    if (FEditorWindow) ShowWindow(FEditorWindow, Visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  // Without flags the request is a plain query, so the size is read afresh before it is answered.
  if (Flags == 0) E->ReadSize();
  FitEditorWindow();
  H->Arg1 = 1;
  H->More[0] = uint32_t(E->GetWidth());
  H->More[1] = uint32_t(E->GetHeight());
}

void TBridgeHosting::EditorChanged(bool Resized) {
  TBaseAudioPluginEditor* E = Editor();
  // With no open editor there is no size to report, so only the change itself is sent.
  if (!E || !E->GetOpen()) return Tell(bhEditorChanged, Resized ? 1 : 0);
  FitEditorWindow();
  if (!FBridge.IsConnected()) return;
  // Built here rather than through Tell, which can't fill More. The window has already been fitted
  // when the wrapper gets the size.
  TBridgeMessage* M = FBridge.NewRequest(bhEditorSize, false);
  M->Header()->Arg1 = E->GetWidth();
  M->Header()->Arg3 = uint32_t(E->GetHeight());
  M->Header()->More[0] = Resized ? 1 : 0;
  FBridge.SendMessage(bcMessages, M, true, BridgedRequestTimeout);
}

// Sizes the window so that its client area equals the editor; does nothing when the editor sits
// directly in the wrapper's window.
void TBridgeHosting::FitEditorWindow() {
  TBaseAudioPluginEditor* E = Editor();
  if (!FEditorWindow || !E) return;
  RECT R{0, 0, E->GetWidth(), E->GetHeight()};
  // Grows the client rectangle by the frame: 400 by 300 might become (-8, -31, 408, 308), a window
  // of 416 by 339.
  AdjustWindowRectEx(&R, DWORD(GetWindowLongPtrW(FEditorWindow, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(FEditorWindow, GWL_EXSTYLE)));
  // The position of 0, 0 is ignored because of SWP_NOMOVE, so the window stays where the user put
  // it.
  SetWindowPos(FEditorWindow, nullptr, 0, 0, R.right - R.left, R.bottom - R.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
