// Test helpers for the VST 3 host: calls through raw vtable slots, as a module
// compiled elsewhere makes them (stdcall with the object first on 32-bit Windows),
// so that a wrong slot or calling convention in our declarations shows.
#pragma once

#include <vst3/Vst3.h>

// Calls slot N of Obj's vtable with Args; R is the slot's result type.
template <class R, class... A>
R CallSlot(void* Obj, int N, A... Args) {
  using Fn = R(VST3CALL*)(void*, A...);
  void** Table = *static_cast<void***>(Obj);
  return reinterpret_cast<Fn>(Table[N])(Obj, Args...);
}

// queryInterface, addRef and release by slot.
inline vst3::tresult QuerySlot(void* Obj, const vst3::TIID& Iid, void** Out) {
  return CallSlot<vst3::tresult>(Obj, 0, Iid.Bytes, Out);
}
inline vst3::uint32 AddRefSlot(void* Obj) { return CallSlot<vst3::uint32>(Obj, 1); }
inline vst3::uint32 ReleaseSlot(void* Obj) { return CallSlot<vst3::uint32>(Obj, 2); }
