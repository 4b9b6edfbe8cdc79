/*
 * Holds the behaviour that the plugin formats share: the editor list, properties, pins, timing,
 * and the calls back to the host. The host's setters store a value and, where it affects timing,
 * recompute the samples per tick at once. In the other direction, calls go out through FHost,
 * which is never null because the constructor puts in a silent host when none is given. Processing
 * and MIDI do nothing at this level, so a derived class has to override them.
 */
#include "AudioPlug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DllHooks.h"

// Only records the place and reports that nothing opened; showing a window is left to an override.
bool TBaseAudioPluginEditor::Open(HWND Parent, int32_t X, int32_t Y) {
  FParentWindow = Parent;
  FLeft = X;
  FTop = Y;
  return false;
}

void TBaseAudioPluginEditor::SetPosition(int32_t X, int32_t Y) {
  FLeft = X;
  FTop = Y;
}

// The edges are 64-bit so that the difference of two extreme 32-bit values cannot overflow. Edges
// 10 and 410 give 400, 0 and 100000 give 16384, and 5 and 5 give 0.
int32_t EditorSide(int64_t Low, int64_t High) {
  return High <= Low ? 0 : static_cast<int32_t>(std::min<int64_t>(High - Low, MaxEditorSide));
}

namespace {
BOOL CALLBACK SilenceWindow(HWND Window, LPARAM) {
  SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  return TRUE;
}
}  // namespace

// The null check matters beyond the window itself: with a null parent, EnumChildWindows would walk
// the top-level windows instead.
void SilenceWindows(HWND Window, bool WithWindow) {
  if (!Window || !IsWindow(Window))
    return;
  // Enumerates the descendants at every depth.
  EnumChildWindows(Window, SilenceWindow, 0);
  if (WithWindow)
    SilenceWindow(Window, 0);
}

TBaseAudioPlugin::TBaseAudioPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                                   const TAudioPluginSettings& Settings)
    : FHost(AHost),
      FSampleRate(Settings.SampleRate),
      FBlockSize(Settings.BlockSize),
      FTempo(Settings.Tempo),
      FTiming(Settings.Timing) {
  // FOwnHost is set only here, so the destructor deletes the silent host but never one that the
  // caller passed in.
  if (!FHost) FHost = FOwnHost = new TDummyHost;
  if (AInfo) {
    FInfo = *AInfo;
    // The record may come from a file: its text ends at the field's end at the latest.
    FFileName = AnsiToString(AnsiString(FInfo.FileName, strnlen(FInfo.FileName, sizeof FInfo.FileName)));
  }
  FDisplayName = FFileName;
  RecomputeSamplesPerTick();
}

// Each editor leaves the list before it is deleted, so the list holds no pointer to an editor
// being destroyed. The plugin's own host goes after the editors, which may still reach it while
// they close. Derived parts are already gone, so the call at the end runs this class's
// RemoveApiHooks.
TBaseAudioPlugin::~TBaseAudioPlugin() {
  while (!FEditors.empty()) {
    TBaseAudioPluginEditor* E = FEditors.back();
    FEditors.pop_back();
    delete E;
  }
  delete FOwnHost;
  RemoveApiHooks();
}

TBaseAudioPluginEditor* TBaseAudioPlugin::GetEditors(int Index) const {
  if (Index < 0 || Index >= GetEditorCount())
    throw EListError(Format(L"List index out of bounds (%d)", Index));
  return FEditors[Index];
}

// A second entry for the same editor would make the destructor delete it twice.
void TBaseAudioPlugin::AddEditor(TBaseAudioPluginEditor* Editor) {
  if (std::find(FEditors.begin(), FEditors.end(), Editor) == FEditors.end()) FEditors.push_back(Editor);
}

void TBaseAudioPlugin::NotifyEditors(bool Force) {
  // Walks a copy, so a refresh that changes the list does not disturb the loop.
  for (TBaseAudioPluginEditor* E : std::vector(FEditors))
    if (Force || !E->SkipRefresh) E->RefreshEditor();
}

void TBaseAudioPlugin::CloseAllEditors() {
  // An editor may leave the list while it closes.
  for (TBaseAudioPluginEditor* E : std::vector(FEditors)) E->CloseEditor();
}

// Rewrites the states from the given index to the end of each side and leaves the earlier ones
// alone; a negative index counts as 0, and one past the end changes nothing. The pin lists must be
// at least as long as the state lists, whose length bounds the loops.
void TBaseAudioPlugin::ResetPinStates(int FirstInput, int FirstOutput) {
  for (size_t i = std::max(FirstInput, 0); i < FInputStates.size(); ++i)
    FInputStates[i] = {FInputPins[i].DefaultEnabled, 0};
  for (size_t i = std::max(FirstOutput, 0); i < FOutputStates.size(); ++i)
    FOutputStates[i] = {FOutputPins[i].DefaultEnabled, 0};
}

char TBaseAudioPlugin::KeyToChar(uint32_t Key) {
  BYTE State[256];
  if (!GetKeyboardState(State)) return 0;
  WORD Chars = 0;
  const UINT Scan = MapVirtualKeyW(Key, MAPVK_VK_TO_VSC);
  // Only a result of exactly one character counts; a dead key or a pair of characters gives 0.
  return ToAscii(Key, Scan, State, &Chars, 0) == 1 ? static_cast<char>(Chars & 0xFF) : 0;
}

void TBaseAudioPlugin::ShowFatalError(const String& Text) {
  FHost->MessageBox(Format(L"%s\r\nYou are advised to restart Loomwave.\r\n"
                           L"Don't save your song now, or make sure you have a backup!",
                           Text),
                    48);
}

void TBaseAudioPlugin::RequestRefresh() {
  // Cleared before the host is called, so a request made during that call stays pending.
  FRefreshRequested = false;
  FHost->OnRequestRefresh();
}

bool TBaseAudioPlugin::GetProperties(int32_t Index) {
  return Index >= 0 && Index < PropertyCount && FProperties[Index];
}

void TBaseAudioPlugin::SetProperties(int32_t Index, bool Value) {
  if (Index >= 0 && Index < PropertyCount) FProperties[Index] = Value;
}

void TBaseAudioPlugin::ApplyApiHooks(HMODULE Module) {
  if (!(FInfo.Flags & pifApiHooks) || !Module) return;
  HookPluginMessageBoxes(Module, true);
  FHooksApplied = true;
}

// The flag makes repeated calls harmless, such as an explicit one followed by the destructor's.
void TBaseAudioPlugin::RemoveApiHooks() {
  if (!FHooksApplied) return;
  UnhookPluginMessageBoxes();
  FHooksApplied = false;
}

namespace {
// A short MIDI message: status in the low byte, then the note and the velocity.
uint32_t NoteMessage(uint8_t Status, int32_t Note, float Velocity, int32_t Channel) {
  // Rounded to the nearest, a half to even; NaN and anything below 0 give 0.
  const float V = Velocity > 127.0f ? 127.0f : Velocity > 0.0f ? Velocity : 0.0f;
  const uint32_t Vel = static_cast<uint32_t>(std::nearbyint(V));
  // Note 60 at velocity 100 on channel 0 with status 0x90 gives 0x00643C90. The masks keep a
  // channel or note that is too large out of the neighbouring bits: channel 17 becomes 1.
  return (Status | (Channel & 0x0F)) | (uint32_t(Note & 0x7F) << 8) | (Vel << 16);
}
}  // namespace

void TBaseAudioPlugin::NoteOn(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) {
  // The host stays locked while the event is handed over, and each lock is paired with one unlock.
  LockHost(true);
  AddMidiEvent(0, NoteMessage(0x90, Note, Velocity, Channel), FrameOffset);
  LockHost(false);
}

void TBaseAudioPlugin::NoteOff(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) {
  LockHost(true);
  AddMidiEvent(0, NoteMessage(0x80, Note, Velocity, Channel), FrameOffset);
  LockHost(false);
}

// With 96 ticks and 4 steps a beat, a step has 24 ticks; at 44100 Hz and tempo 125 a tick is then
// 44100 x 15 / (125 x 24) = 220.5 samples.
void TBaseAudioPlugin::RecomputeSamplesPerTick() {
  // Steps per beat of 0 would divide by zero: the ticks per step stay as they were.
  if (FTiming.StepsPerBeat != 0) FTicksPerStep = FTiming.TicksPerBeat / FTiming.StepsPerBeat;
  // Rate x 15 / tempo is the length of a sixteenth in samples. A tempo or a step
  // that is not positive would give an infinite or negative tick: kept as it was.
  if (FTempo > 0 && FTicksPerStep > 0 && FSampleRate > 0)
    FSamplesPerTick = (FSampleRate * 15.0) / (FTempo * FTicksPerStep);
}

void TBaseAudioPlugin::SetSampleRate(int32_t Rate) {
  FSampleRate = Rate;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetTempo(double Bpm) {
  // Stored even when it is not positive: GetTempo then reports it while the samples per tick keep
  // their last usable value.
  FTempo = Bpm;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetTiming(const TSongTiming& Timing) {
  FTiming = Timing;
  RecomputeSamplesPerTick();
}

void TBaseAudioPlugin::SetSongPosition(int32_t Position, bool Jumped) {
  FSongPosition = Position;
  // A jump stays noted through later ordinary updates until ClearPositionChanged is called.
  FPositionChanged = FPositionChanged || Jumped;
}

void TBaseAudioPlugin::SetLatencies(int32_t Input, int32_t Output) {
  FInputLatency = Input;
  FOutputLatency = Output;
}

void TBaseAudioPlugin::SetParamValue(int32_t Index, float Value, bool /*Notify*/, bool FromPlugin) {
  // Only a change that came from the plugin goes on to the host; a value that the host set is not
  // echoed back to it.
  if (FromPlugin) ParamValueChanged(Index, Value);
}

void TBaseAudioPlugin::SetProgramName(int32_t /*Index*/, String& /*Name*/, bool Notify) {
  if (Notify) UpdateHost(uhProgramCount, true);
}

// With the default properties 1, 2, 8 and 9, Values is 2 + 4 + 256 + 512 = 774.
void TBaseAudioPlugin::GetPropertyMask(int32_t& Known, int32_t& Values) {
  Known = -1;
  Values = 0;
  for (int i = 0; i < PropertyCount; ++i)
    if (FProperties[i]) Values |= 1 << i;
}

void TBaseAudioPlugin::SetPropertyMask(int32_t Mask, int32_t Values) {
  // Properties outside Mask keep their value: Mask 6 with Values 2 turns property 1 on and
  // property 2 off and touches no other. The array is written directly, so an override of
  // SetProperties is not called.
  for (int i = 0; i < PropertyCount; ++i)
    if (Mask & (1 << i)) FProperties[i] = (Values >> i) & 1;
}

void TBaseAudioPlugin::SetPinEnabled(bool IsInput, int32_t Index, bool Enabled) {
  std::vector<TPinState>& States = IsInput ? FInputStates : FOutputStates;
  if (Index >= 0 && static_cast<size_t>(Index) < States.size()) States[Index].Enabled = Enabled;
}

void TBaseAudioPlugin::SetPins(std::vector<TPinRecord> Inputs, std::vector<TPinRecord> Outputs) {
  FInputPins = std::move(Inputs);
  FOutputPins = std::move(Outputs);
  // The states take the new pin counts before ResetPinStates runs, because it loops over the
  // states and reads the pin of the same index.
  FInputStates.assign(FInputPins.size(), TPinState{});
  FOutputStates.assign(FOutputPins.size(), TPinState{});
  ResetPinStates(0, 0);
}
