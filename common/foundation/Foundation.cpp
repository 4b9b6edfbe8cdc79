#include "Foundation.h"

#include <mutex>

#include "CallGuard.h"
#include "DIBmp.h"
#include "DllHooks.h"
#include "DspIpp.h"
#include "KXLibrary.h"
#include "VistaUtil.h"

namespace {

std::mutex Lock;
int Count = 0;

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
