/*
 * Turns a hosted plugin's callbacks into calls on FWrapper, the one piece of state the host object
 * keeps, so an answer reflects what the wrapper holds at that moment. Several callbacks first test
 * Hosting() or the editor form, since either can be absent, and then do nothing or return a
 * neutral value. Work for the form that may start off the main thread is posted or queued to it,
 * while time, parameter and latency values pass through RoundToInt or ParamToHost into the integer
 * forms that the receiver takes.
 */
#include "WrapperHost.h"

#include <cmath>
#include <limits>

#include "PluginFacts.h"
#include "SynthEditorForm.h"
#include "Threads.h"
#include "VX_NativePlug.h"
#include "WrapperLog.h"

namespace {

// A value of the host's or the plugin's making, rounded into the 32-bit range.
int32_t RoundToInt(double X) {
  // Tested before the clamp, because std::clamp lets NaN through and converting NaN to int32_t is
  // undefined.
  if (!std::isfinite(X)) return 0;
  constexpr double Lo = std::numeric_limits<int32_t>::min(), Hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(Round(std::clamp(X, Lo, Hi)));
}

constexpr int32_t hoIdle = 11, hoLatency = 17;

}  // namespace

// 0.5 gives 32768 and 1.0 gives 65536; a NaN or infinite value gives 0.
int32_t ParamToHost(float Value) { return RoundToInt(double(Value) * 65536.0); }

bool TAudioPluginHost::Hosting() const { return FWrapper->HostedPlugin() != nullptr; }

// Changes that arrive while a saved state is loading are dropped, so restoring values is not
// passed on as if the plugin had changed them.
void TAudioPluginHost::OnParamChanged(int32_t Index, float Value) {
  if (!Hosting() || FWrapper->LoadingState()) return;
  FWrapper->PluginParamChanged(Index, Value);
}

void TAudioPluginHost::OnEditorChanged(bool Resized) {
  // The form takes the editor's new size (from another thread through its queue).
  if (TSynthEditorForm* Form = FWrapper->EditorForm()) Form->EditorChanged(Resized);
  FWrapper->RefreshEditor();
}

void TAudioPluginHost::OnHint(const String& Text, bool) { FWrapper->ShowHint(Text); }

// Answer is cleared first, so the fields that What does not ask for, and all of them while nothing
// is hosted, keep their defaults. SongPosition is filled in whatever What says.
void TAudioPluginHost::GetTimeInfo(int32_t What, TAudioTimeInfo& Answer) {
  Answer = {};
  if (!Hosting()) return;
  const TWrapperTime Time = FWrapper->Time();
  const double Rate = Time.SampleRate;
  const double Tempo = Time.Tempo > 0 ? Time.Tempo : 140.0;
  // At 44100 Hz and tempo 140 this is 18900 frames per beat, so song position 37800 is beat 2. The
  // fallback tempo above keeps the division off zero.
  const double FramesPerBeat = Rate * 60.0 / Tempo;
  Answer.SongPosition = Time.SongPositionFrames;
  if (What & (tiPpq | tiClock)) Answer.PpqPosition = Answer.SongPosition / FramesPerBeat;
  if (What & tiClock) {
    const double Divisor = double(Time.Timing[0]) * Time.Timing[1] / 4.0;
    Answer.Bpm = RoundToInt(Divisor != 0 ? Tempo * 60.0 / Divisor : Tempo);
  }
  if (What & (tiLoopSamples | tiLoopPpq)) {
    // The dispatcher gets the address of this pair as its value. Both ends start at 0, so they
    // stay 0 if nothing is written, and the loop below zeroes non-finite ends. They count in
    // beats: the sample fields need FramesPerBeat, the ppq fields take them as they are.
    double Loop[2] = {0, 0};
    FWrapper->HostDispatch(hoLoopPosition, 0, reinterpret_cast<intptr_t>(Loop));
    for (double& V : Loop)
      if (!std::isfinite(V)) V = 0;
    if (What & tiLoopSamples) {
      Answer.LoopStart = RoundToInt(Loop[0] * FramesPerBeat);
      Answer.LoopEnd = RoundToInt(Loop[1] * FramesPerBeat);
    }
    if (What & tiLoopPpq) {
      Answer.LoopStartPpq = Loop[0];
      Answer.LoopEndPpq = Loop[1];
    }
  }
}

void TAudioPluginHost::OnMidiOut(uint32_t Message, bool Immediate) {
  const int32_t Port = FWrapper->MidiOutPort();
  if (Port < 0) return;
  // The low three bytes keep the message and the top byte is replaced by the port: 0x7F3C90 on
  // port 5 becomes 0x057F3C90.
  FWrapper->HostMidiOut((Message & 0xFFFFFF) | (uint32_t(Port & 0xFF) << 24), Immediate);
}

void TAudioPluginHost::OnRequestRefresh() {
  // Only a load that is still pending has a finishing step to run; a loaded plugin
  // that asks again gets its form refreshed.
  if (FWrapper->LoadPending()) {
    FWrapper->FinishLoad();
  } else {
    FWrapper->RefreshEditor();
  }
}

// Converts between 1/960 beats and the workstation's ticks. With 96 ticks per beat F is 1/96, so
// 480 becomes 48 ticks and 48 becomes 480 again. An unknown factor (0) returns Value unchanged.
int32_t TAudioPluginHost::ConvertTime(bool ToTicks, int32_t Value) {
  const double F = FWrapper->Time().TicksFactor;
  if (F == 0) return Value;
  return RoundToInt(ToTicks ? Value / 960.0 / F : Value * F * 960.0);
}

void TAudioPluginHost::Log(const String& Text, int32_t Level) {
  WrapperLog(Text);
  // Level 0 and below stays in the debug log; higher levels also reach the workstation's message
  // line, prefixed with the caption in brackets when there is one.
  if (Level <= 0) return;
  const String& Name = FWrapper->Caption();
  FWrapper->HostMessage(Name.empty() ? Text : L"[" + Name + L"] " + Text);
}

void TAudioPluginHost::Lock(bool DoLock) {
  FWrapper->HostLock(DoLock);
}

void TAudioPluginHost::OnUpdate(int32_t What, bool Immediate) {
  // Other bits of What are ignored. The form is refreshed directly only for an immediate request
  // on the main thread; otherwise the mask travels in the posted message.
  const int32_t Mask = What & (uhProgramCount | uhProgramNames | uhRedraw);
  TSynthEditorForm* Form = FWrapper->EditorForm();
  if (Mask == 0 || !Form) return;
  if (OnMainThread() && Immediate)
    Form->Refresh();
  else
    Form->Post(wmUpdatePrograms, WPARAM(Mask));
}

void TAudioPluginHost::OnLatencyChanged(bool Restart) {
  TBaseAudioPlugin* P = FWrapper->HostedPlugin();
  if (!P) return;
  // Only an active plugin is switched off and on, so an inactive one is not started by this call.
  // The latency is reported after the restart, when the plugin is running again.
  if (Restart && P->GetActive()) {
    P->SetActive(false);
    P->SetActive(true);
  }
  FWrapper->ReportLatency();
  if (TSynthEditorForm* Form = FWrapper->EditorForm()) Form->Post(wmIOChanged);
}

void TAudioPluginHost::OnIdle() {
  if (Hosting()) FWrapper->HostDispatch(hoIdle, 0, 0);
}

void TAudioPluginHost::OnIOChanged() {
  if (!Hosting()) return;
  // Marks the buffers for preparation before the form is told, so the form's reaction to the
  // message finds the change already recorded.
  FWrapper->BuffersChanged();
  if (TSynthEditorForm* Form = FWrapper->EditorForm()) Form->Post(wmIOChanged);
}

int32_t TAudioPluginHost::MessageBox(const String& Text, int32_t Flags) {
  if (Text.empty()) return 0;
  if (OnMainThread()) {
    // The named string keeps the text alive until the dispatcher returns, since only its raw
    // pointer is passed. Off the main thread the text is queued as a line on the form instead, and
    // the 0 returned there is no user's choice.
    const AnsiString A = StringToAnsi(Text);
    return static_cast<int32_t>(
        FWrapper->HostDispatch(hoMessageBox, reinterpret_cast<intptr_t>(A.c_str()), Flags));
  }
  if (TSynthEditorForm* Form = FWrapper->EditorForm()) Form->QueueMessageLine(Text);
  return 0;
}

bool TAudioPluginHost::GetParamMenuEntry(int32_t Param, int32_t Entry, TParamMenuItem& Item) {
  const auto* E = reinterpret_cast<const TParamMenuEntry*>(FWrapper->HostDispatch(hoParamMenuEntry, Param, Entry));
  if (!E) return false;
  // The read is bounded by MaxHostText, so a caption without a terminator cannot run on without
  // end.
  Item.Caption = AnsiToString(ReadBoundedText(E->Caption, TNativeVexoPlug::MaxHostText));
  Item.Flags = E->Flags;
  return true;
}

void TAudioPluginHost::OnParamNotify(int32_t Index, float Value) {
  FWrapper->HostDispatch(0, Index, ParamToHost(Value));
}

void TAudioPluginHost::PerformParamMenuCommand(int32_t Value1, int32_t Value2) {
  FWrapper->HostDispatch(0, Value1, Value2);
}

int32_t TAudioPluginHost::ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) {
  // A menu needs the main thread's message loop.
  TSynthEditorForm* Form = FWrapper->EditorForm();
  // -1 means that no menu was shown.
  if (Items.empty() || !Form || !OnMainThread()) return -1;
  return Form->ShowPopupMenu(Items, X, Y);
}

void TAudioPluginHost::OnProcessingDisabled(int32_t Reason) { FWrapper->DisablePlugin(Reason); }

void TAudioPluginHost::OnLatencyReport(int32_t Value) { FWrapper->HostDispatch(hoLatency, 0, Value); }
