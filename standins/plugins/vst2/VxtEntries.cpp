// The exported entry functions. Which names a library exports, and which function
// each name stands for, is set by its .def file.
#include "VxtPlug.h"

namespace {

AEffect* Create(audioMasterCallback host, TVxtPlug* (*make)(audioMasterCallback, const TVxtOptions&)) {
  // As plugins commonly do, refuse a host that does not answer.
  if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0)
    return nullptr;
  VxtRecordEntryAnswers(host);
  TVxtPlug* plug = make(host, TVxtOptions::ForThisModule());
  return plug ? plug->EntryResult() : nullptr;
}

}  // namespace

extern "C" {

AEffect* VSTCALL VxtGainMain(audioMasterCallback host) {
  return Create(host, [](audioMasterCallback h, const TVxtOptions& o) { return NewVxtGain(h, o, VxtGainId); });
}

// A second entry of the same plugin that tells itself apart by its id, so that a test
// sees which exported name the host chose.
AEffect* VSTCALL VxtGainLegacyMain(audioMasterCallback host) {
  return Create(host, [](audioMasterCallback h, const TVxtOptions& o) { return NewVxtGain(h, o, VxtGainLegacyId); });
}

AEffect* VSTCALL VxtSynthMain(audioMasterCallback host) {
  return Create(host, [](audioMasterCallback h, const TVxtOptions& o) { return NewVxtSynth(h, o, VxtSynthId); });
}

AEffect* VSTCALL VxtShellMain(audioMasterCallback host) {
  return Create(host, [](audioMasterCallback h, const TVxtOptions& o) -> TVxtPlug* {
    switch (h(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0)) {
      case 0: return NewVxtShell(h, o);
      case VxtShellGainId: return NewVxtGain(h, o, VxtShellGainId);
      case VxtShellSynthId: return NewVxtSynth(h, o, VxtShellSynthId);
      default: return nullptr;
    }
  });
}

}
