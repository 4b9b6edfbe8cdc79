#include "Foundation.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "CallGuard.h"
#include "DIBmp.h"
#include "DllHooks.h"
#include "DspIpp.h"
#include "KXLibrary.h"
#include "QuickFont.h"
#include "VistaUtil.h"

namespace {

// In start order; the stop runs from the bottom up.
const TFoundationStep FoundationSteps[] = {
    {nullptr, ReleaseCallGuard},          // the guard sets itself up at its first use
    {nullptr, UnhookPluginMessageBoxes},  // hooks are set per hosted plugin
    {KXLibraryInit, KXLibraryDone},
    {VistaUtilInit, VistaUtilDone},
    {[] { LoadDspIpp(); }, UnloadDspIpp},  // without the library the kernels stay scalar
    // After the DSP binding: the bitmap unit finds the renderer factory in that library.
    {DIBmpStart, DIBmpStop},
    // The font cache, the font folders and the presets; told when the library is missing.
    {QuickFontStart, QuickFontStop},
};

std::mutex Lock;
int Count = 0;
std::vector<TFoundationStep> Started;  // the steps of the first call, in start order
std::vector<void (*)()> StopSteps;     // FoundationAtStop's

}  // namespace

void FoundationStart(std::span<const TFoundationStep> ComponentSteps) {
  std::lock_guard<std::mutex> guard(Lock);
  if (Count++ > 0) return;
  Started.assign(std::begin(FoundationSteps), std::end(FoundationSteps));
  Started.insert(Started.end(), ComponentSteps.begin(), ComponentSteps.end());
  for (const TFoundationStep& Step : Started)
    if (Step.Start) Step.Start();
}

void FoundationStop() {
  std::lock_guard<std::mutex> guard(Lock);
  if (Count == 0 || --Count > 0) return;
  for (auto Step = StopSteps.rbegin(); Step != StopSteps.rend(); ++Step) (*Step)();
  for (auto Step = Started.rbegin(); Step != Started.rend(); ++Step)
    if (Step->Stop) Step->Stop();
  Started.clear();
}

int FoundationStartCount() {
  std::lock_guard<std::mutex> guard(Lock);
  return Count;
}

void FoundationAtStop(void (*Step)()) {
  std::lock_guard<std::mutex> guard(Lock);
  if (std::find(StopSteps.begin(), StopSteps.end(), Step) == StopSteps.end()) StopSteps.push_back(Step);
}
