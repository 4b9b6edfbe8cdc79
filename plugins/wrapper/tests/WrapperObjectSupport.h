// A wrapper object made in the test program itself: the effect copy with the stand-in
// as its workstation, at 48 kHz and 256 frames, after the stored options are cleared.
#pragma once

#include "VexoWrapper.h"
#include "WorkstationHost.h"

inline TEffectWrapper* NewTestWrapper(TWorkstationHost& Ws) {
  DeleteWrapperOptions();
  FoundationStart(WrapperStartSteps);
  auto* W = new TEffectWrapper(7, &Ws, WrapperInfoTemplate);
  W->Dispatcher(4, 0, 48000);
  W->Dispatcher(3, 0, 256);
  return W;
}
