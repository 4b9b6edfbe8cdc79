// Our small VST 3 test modules, on our own declarations: a gain effect with its
// controller, an instrument, a module with two audio classes, and a class that is
// its own controller. Components, processors and controllers keep state bytes.
//
// Side file keys (VxtOptions.h):
//   init=false                   InitDll answers false
//   crash=init | crash=factory   an access violation in InitDll or GetPluginFactory
//   count=N                      countClasses answers N
//   names=full                   class names fill their 64-byte field, with no zero
//
// The export "VxtModuleCounters" (cdecl, an array of four 32-bit integers) reads
// the module's counters; ExitDll also leaves them in the process environment
// variable "VXT3_<module file name>" as "init=I exit=E live=L refs=R", since the
// module is gone after it.
#pragma once

#include <vst3/Vst3.h>

#include <atomic>
#include <cstdint>
#include <vector>

enum TVxt3Counter : int32_t {
  vcInitCalls = 0,   // InitDll calls
  vcExitCalls = 1,   // ExitDll calls
  vcLiveObjects = 2, // the module's objects that live now (the factory among them)
  vcHostRefs = 3,    // references to host objects the module holds
  vcCounterCount = 4,
};

std::atomic<int32_t>& Vxt3Counter(TVxt3Counter Which);

// The class ids of our modules.
inline constexpr vst3::TIID Vxt3GainId = vst3::MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000001);
inline constexpr vst3::TIID Vxt3GainControllerId = vst3::MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000002);
inline constexpr vst3::TIID Vxt3SynthId = vst3::MakeIID(0x56787453, 0x796E7400, 0x0000C0DE, 0x00000003);
inline constexpr vst3::TIID Vxt3SynthControllerId = vst3::MakeIID(0x56787453, 0x796E7400, 0x0000C0DE, 0x00000004);
inline constexpr vst3::TIID Vxt3SingleId = vst3::MakeIID(0x56787453, 0x696E676C, 0x0000C0DE, 0x00000005);
