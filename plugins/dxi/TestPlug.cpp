/*
 * Drives the engine object through its whole life: load, set-up, blocks, state and destruction.
 * Once the engine exists, calls to it go through EngineCall, which drops it on a fault; the filter
 * then goes on without an engine. Transform holds FEngineLock across a block, while the state,
 * editor and timer paths take the same lock themselves. Tempo, stop and position are sent ahead of
 * the engine's own BeginBlock.
 */
#include "TestPlug.h"

#include <algorithm>

#include "CallGuard.h"
#include "FpuControl.h"
#include "QV_DLLOpen.h"
#include "QuickSharedTimer.h"

namespace {
constexpr size_t kMaxMidiOut = 4096;

DWORD WINAPI ErrorBoxThread(void* Text) {
  MessageBoxA(nullptr, static_cast<const char*>(Text), "Dxivane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  HMODULE Self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ErrorBoxThread), &Self);
  // Drops the reference ShowDxivaneError took and ends the thread in one step; a FreeLibrary
  // followed by a return could go back into unmapped code.
  FreeLibraryAndExitThread(Self, 0);
}

// {1989C251-CAF3-4B79-BDBF-4FDB82AEF383}, {1A1D8395-2D96-4C24-9536-299C400A6B01}
constexpr CLSID FilterId = {0x1989C251, 0xCAF3, 0x4B79, {0xBD, 0xBF, 0x4F, 0xDB, 0x82, 0xAE, 0xF3, 0x83}};
constexpr CLSID PageId = {0x1A1D8395, 0x2D96, 0x4C24, {0x95, 0x36, 0x29, 0x9C, 0x40, 0x0A, 0x6B, 0x01}};

TDxivaneInfo EngineHostInfo() {
  TDxivaneInfo I;
  I.NumInputs = I.NumOutputs = 2;
  I.DisplayName = "KX Loomwave DXi";
  I.StateVersion = 1;
  I.Flags = 0x23;
  return I;
}
}  // namespace

const TDxivaneRecord TestPlugRecord = {FilterId, PageId, EngineHostInfo()};

// Text is read later by the other thread, so it must outlive this call, as a string constant does.
void ShowDxivaneError(const char* Text) {
  // The thread holds the module until the box is closed.
  HMODULE Self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&ErrorBoxThread), &Self);
  HANDLE T = CreateThread(nullptr, 0, ErrorBoxThread, const_cast<char*>(Text), 0, nullptr);
  if (T) CloseHandle(T); else if (Self) FreeLibrary(Self);
}

int32_t THostInstance::HostDispatcher(int32_t Id, int32_t, intptr_t) {
  if (Id == 0) std::fill(std::begin(FOwner->FChannelNotice), std::end(FOwner->FChannelNotice), true);
  return 0;
}

int32_t THostInstance::MidiOut(uint32_t Message, int32_t SamplePosition) {
  auto& Out = FOwner->FMidiOut;
  if (Out.size() >= kMaxMidiOut) return 0;  // nothing reads it yet: kept bounded
  if (Out.size() == Out.capacity()) Out.reserve(Out.size() + 5);
  Out.emplace_back(FOwner->SamplesToHostTimeLocked(SamplePosition), Message);
  return 0;
}

// False when there is no engine or Call faulted, so in a run of calls none reaches the engine
// after the first fault. Call may not run at all: results it fills need a starting value. The
// caller holds FEngineLock.
template <class F>
bool TTestPlug::EngineCall(F&& Call) {
  if (!FEngine) return false;
  ResetFpuState();
  TGuardFault Fault{};
  const bool Ok = Guarded(Call, &Fault);
  ResetFpuState();
  if (!Ok) DropEngine();
  return Ok;
}

void TTestPlug::DropEngine() {
  // What faulted is not called again, not even to destroy it; its library stays
  // loaded until the instance goes.
  FEngine = nullptr;
  ShowDxivaneError(ProcessingError);
}

TTestPlug::TTestPlug(const TDxivaneRecord& Record) : TBaseDxivane(Record) {
  SetFullState(true);
  TDShowAutoLock L(FEngineLock);
  IVexoEngine* Engine = nullptr;
  int32_t Result = -1;
  ResetFpuState();
  // EngineCall would refuse here, since FEngine is still null, so the guard is used directly.
  const bool Ok = Guarded([&] { Result = EngineLoader::CreateEngineInstance(nullptr, &FHost, &Engine, FLibrary); });
  ResetFpuState();
  if (Ok && Result == 0 && Engine) {
    FEngine = Engine;
    int32_t Outputs = 0;
    EngineCall([&] { FEngine->Dispatcher(edStart3, 0, 1); });
    EngineCall([&] { FEngine->Dispatcher(edStart6, 0, 1); });
    EngineCall([&] { Outputs = FEngine->Dispatcher(edOutputs, 0, FInfo.NumOutputs / 2); });
    // Outputs is also 0 when one of these calls faulted; FEngine is then already null and there is
    // nothing to destroy.
    if (FEngine && Outputs == 0) {
      EngineCall([&] { FEngine->Destroy(); });
      FEngine = nullptr;
    }
  }
  FPendingRefresh = false;
}

TTestPlug::~TTestPlug() {
  // It also comes before the engine lock: a tick holds the timer's lock while it waits for this
  // one.
  TQuickSharedTimer::Remove(this);  // before anything of the instance goes
  TDShowAutoLock L(FEngineLock);
  if (FEditor) FEditor->Release();
  FEditor = nullptr;
  // Destroy runs code in the library, so it comes before the library is freed.
  EngineCall([&] { FEngine->Destroy(); });
  FEngine = nullptr;
  EngineLoader::CloseEngineLibrary(FLibrary);
}

HRESULT TTestPlug::Transform(IMediaSample* Sample) {
  // The engine lock covers the block from begin to end, on every path.
  TDShowAutoLock L(FEngineLock);
  return TBaseDxivane::Transform(Sample);
}

void TTestPlug::BeginBlock(float* const* Buffers, int Frames) {
  if (!FEngine) return;
  const TDxivaneTransport T = Transport();
  if (T.TransportChanged || T.TempoChanged || FEngineNotice) {
    if (T.TempoChanged) EngineCall([&] { FEngine->Tempo(float(T.Tempo)); });
    if (T.TransportChanged && !Playing()) EngineCall([&] { FEngine->Stop(2); });
    FEngineNotice = false;
    // Set even while stopped, so the first playing block after a change sends its position as a
    // jump.
    FResendPosition = true;
  }
  // At 1920 ticks Beats is 2.0, and a time offset of 4 sends 6.0. A jump goes out with 1 and 0, a
  // plain advance with -1 and 1. FLastSentPosition starts at -1, so tick 0 counts as an advance.
  const double Beats = T.FoldedTicks / 960.0;
  if (Playing() && (FResendPosition || T.FoldedTicks > FLastSentPosition)) {
    const bool Jumped = FResendPosition;
    EngineCall([&] { FEngine->SongPosition(FTimeOffset + Beats, Jumped ? 1 : -1, Jumped ? 0 : 1); });
    FLastSentPosition = T.FoldedTicks;
    FResendPosition = false;
  }
  FBuffers = Buffers;
  float** B = const_cast<float**>(Buffers);
  // Milliseconds become nanoseconds: 5 ms is passed as 5000000.
  EngineCall([&] { FEngine->BeginBlock(B, double(T.PositionMs) * 1000000.0, Frames, 1); });
}

void TTestPlug::RenderPart(int Frames) {
  EngineCall([&] { FEngine->RenderPart(Frames); });
}

void TTestPlug::EndBlock() {
  EngineCall([&] { FEngine->EndBlock(); });
  FBuffers = nullptr;
}

void TTestPlug::MidiMessage(uint32_t Msg, int Position) {
  EngineCall([&] { FEngine->MidiIn(Msg, Position); });
}

std::string TTestPlug::ProgramName(int32_t Index) {
  char Buffer[256] = {};
  TDShowAutoLock L(FEngineLock);
  EngineCall([&] { FEngine->GetName(0, Index, 0, Buffer); });
  // Ends the text even if the engine filled all 256 bytes; with no engine the zeroed buffer gives
  // an empty name.
  Buffer[255] = 0;
  return Buffer;
}

void TTestPlug::SetSampleRate(int32_t Rate) {
  TBaseDxivane::SetSampleRate(Rate);
  TDShowAutoLock L(FEngineLock);
  EngineCall([&] { FEngine->Dispatcher(edSampleRate, 0, Rate); });
}

// A size of 4096 bytes is announced as 512 frames of two 4-byte floats.
void TTestPlug::SetMaxBlockSize(int32_t Size) {
  TBaseDxivane::SetMaxBlockSize(Size);
  TDShowAutoLock L(FEngineLock);
  // The sample's size is in bytes; the engine counts stereo float frames.
  EngineCall([&] { FEngine->Dispatcher(edBlockSize, 0, Size / 8); });
}

// Saving returns true even without engine data: the blob is then empty and the time offset is
// still written. Loading returns false only when the state can't be read, before any member has
// changed.
bool TTestPlug::StateLoadSave(TStream& S, bool Save, uint32_t Version) {
  TDShowAutoLock L(FEngineLock);
  IStream* Mem = nullptr;
  if (Save) {
    std::vector<uint8_t> Bytes;
    if (FEngine && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &Mem))) {
      if (EngineCall([&] { FEngine->SaveRestore(Mem, -1); })) {
        STATSTG Stat{};
        LARGE_INTEGER Zero{};
        if (SUCCEEDED(Mem->Stat(&Stat, STATFLAG_NONAME)) && Stat.cbSize.QuadPart <= kDxivaneMaxBlob &&
            SUCCEEDED(Mem->Seek(Zero, STREAM_SEEK_SET, nullptr))) {
          Bytes.resize(size_t(Stat.cbSize.QuadPart));
          ULONG Done = 0;
          // A failed or short read drops the whole blob, so a partial state is never written.
          if (!Bytes.empty() && (FAILED(Mem->Read(Bytes.data(), ULONG(Bytes.size()), &Done)) || Done != Bytes.size()))
            Bytes.clear();
        }
      }
      Mem->Release();
    }
    WriteEngineState(S, FTimeOffset, Bytes.data(), uint32_t(Bytes.size()));
    return true;
  }
  TEngineState State;
  if (!ReadEngineState(S, Version, State)) return false;
  if (State.HasOffset) FTimeOffset = State.Offset;
  if (FEngine && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &Mem))) {
    ULONG Done = 0;
    LARGE_INTEGER Zero{};
    if (State.Bytes.empty() || SUCCEEDED(Mem->Write(State.Bytes.data(), ULONG(State.Bytes.size()), &Done))) {
      // The write left the position at the end; the engine has to read from the start.
      Mem->Seek(Zero, STREAM_SEEK_SET, nullptr);
      EngineCall([&] { FEngine->SaveRestore(Mem, 0); });
    }
    Mem->Release();
  }
  // What was loaded shows in the editor: now when it is open, else when it next
  // opens.
  if (FEditor) FEditor->SetValue(0, FTimeOffset);
  if (!PostRefresh()) FPendingRefresh = true;
  return true;
}

// Posting doesn't wait for the window's thread, so it can be done with the engine lock held.
bool TTestPlug::PostRefresh() {
  const HWND Window = FEditor ? FEditor->WindowHandle() : nullptr;
  return Window && PostMessageW(Window, WM_SYNTHEDITOR_REFRESH, 0, 0);
}

void TTestPlug::DoSetEditor(IUnknown* Form) {
  ISynthEditorForm* Editor = nullptr;
  // The reference gained here is the one FEditor keeps. It is taken before the old one is
  // released, so setting the same form again can't free it.
  if (Form && FAILED(Form->QueryInterface(IID_ISynthEditorForm, reinterpret_cast<void**>(&Editor)))) Editor = nullptr;
  TDShowAutoLock L(FEngineLock);
  if (FEditor) FEditor->Release();
  FEditor = Editor;
  if (!FEditor) return;
  FEditor->SetValue(0, FTimeOffset);
  if (FPendingRefresh && PostRefresh()) FPendingRefresh = false;
}

void TTestPlug::DoCommand(int32_t Index, int32_t Value) {
  if (Index == 0) {
    // A Value of 100 becomes 64; the engine gets the new offset with the next SongPosition.
    FTimeOffset = std::clamp(Value, -64, 64);
  } else if (Index == 1) {
    TDShowAutoLock L(FEngineLock);
    if (FEngine)
      EngineCall([&] { FEngine->Show(2); });
    else
      ShowDxivaneError(LinkError);
  }
  SetDirty(true);
}

void TTestPlug::DoEditorTimer(bool On) {
  if (On)
    TQuickSharedTimer::Add(this);
  else
    TQuickSharedTimer::Remove(this);
}

void TTestPlug::RefreshTick() {
  // Waits for a running block to end, so Idle doesn't overlap rendering.
  TDShowAutoLock L(FEngineLock);
  EngineCall([&] { FEngine->Idle(); });
}
