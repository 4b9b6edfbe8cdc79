// The workstation engine's object as the adapter calls it: sixteen slots in this
// order, every one stdcall (GCC's default for member functions on i686 is
// thiscall), and the host object it is given. No virtual destructors: they would
// take slots.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>

#define VX_ENGINE_CALL virtual int32_t STDMETHODCALLTYPE

struct IVexoEngine {
  VX_ENGINE_CALL Destroy() = 0;                                                  // 0
  VX_ENGINE_CALL Dispatcher(int32_t Id, int32_t Index, intptr_t Value) = 0;      // 1
  VX_ENGINE_CALL Idle() = 0;                                                     // 2
  VX_ENGINE_CALL Show(int32_t Value) = 0;                                        // 3
  VX_ENGINE_CALL Unused4() = 0;                                                  // 4
  VX_ENGINE_CALL SaveRestore(IStream* Stream, int32_t Save) = 0;                 // 5 (save: -1)
  VX_ENGINE_CALL Unused6() = 0;                                                  // 6
  VX_ENGINE_CALL Unused7() = 0;                                                  // 7
  VX_ENGINE_CALL GetName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) = 0;  // 8 (256 bytes)
  VX_ENGINE_CALL MidiIn(uint32_t Message, int32_t Position) = 0;                // 9
  VX_ENGINE_CALL Stop(int32_t Value) = 0;                                        // 10
  VX_ENGINE_CALL SongPosition(double Beats, int32_t Mode, int32_t Flag) = 0;     // 11
  VX_ENGINE_CALL Tempo(float Bpm) = 0;                                           // 12
  VX_ENGINE_CALL RenderPart(int32_t Frames) = 0;                                 // 13
  // Buffers: one interleaved stereo float buffer per output pair.
  VX_ENGINE_CALL BeginBlock(float** Buffers, double Time, int32_t Frames, int32_t One) = 0;  // 14
  VX_ENGINE_CALL EndBlock() = 0;                                                 // 15
};

// What the engine calls back: its dispatcher (always answered 0) and its MIDI out.
struct IVexoHost {
  VX_ENGINE_CALL HostDispatcher(int32_t Id, int32_t Index, intptr_t Value) = 0;
  VX_ENGINE_CALL MidiOut(uint32_t Message, int32_t SamplePosition) = 0;
};

#undef VX_ENGINE_CALL

// "CreateVexoInstance": 0 and the engine object on success.
using TCreateVexoInstance = int32_t(STDMETHODCALLTYPE*)(IVexoHost* Host, IVexoEngine** Engine);

// The engine dispatcher ids the adapter sends.
enum : int32_t { edBlockSize = 1, edSampleRate = 2, edStart3 = 3, edOutputs = 5, edStart6 = 6 };
