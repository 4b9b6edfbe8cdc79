#include "Foundation.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "CallGuard.h"
#include "DIBmp.h"
#include "DllHooks.h"
#include "DspIpp.h"
#include "KXLibrary.h"
#include "VistaUtil.h"

namespace {

std::mutex Lock;
int Count = 0;
std::vector<void (*)()> StopSteps;

}  // namespace

void FoundationStart() {
  std::lock_guard<std::mutex> guard(Lock);
  if (Count++ > 0) return;
  KXLibraryInit();
  VistaUtilInit();
  LoadDspIpp();
  // After the DSP binding: the bitmap unit finds the renderer factory in that library.
  DIBmpStart();
}

void FoundationStop() {
  std::lock_guard<std::mutex> guard(Lock);
  if (Count == 0 || --Count > 0) return;
  for (auto Step = StopSteps.rbegin(); Step != StopSteps.rend(); ++Step) (*Step)();
  DIBmpStop();
  UnloadDspIpp();
  VistaUtilDone();
  KXLibraryDone();
  UnhookPluginMessageBoxes();
  ReleaseCallGuard();
}

int FoundationStartCount() {
  std::lock_guard<std::mutex> guard(Lock);
  return Count;
}

void FoundationAtStop(void (*Step)()) {
  std::lock_guard<std::mutex> guard(Lock);
  if (std::find(StopSteps.begin(), StopSteps.end(), Step) == StopSteps.end()) StopSteps.push_back(Step);
}
