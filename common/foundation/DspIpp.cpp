#include "DspIpp.h"

#include "FpuControl.h"

#ifdef _WIN32
#include <windows.h>

#include "KXLibrary.h"
#endif

#define DSP_IPP_DEFINE(name) decltype(&IPP_PRIM(name)) name = &IPP_PRIM(name);
DSP_IPP_PROCS(DSP_IPP_DEFINE)
#undef DSP_IPP_DEFINE

#ifdef _WIN64
const wchar_t* const DspIppLibraryName = L"dsp_kern_x64.dll";
#else
const wchar_t* const DspIppLibraryName = L"dsp_kern.dll";
#endif

namespace {

struct TDspProc {
  const char* Name;
  void** Variable;
  void* BuiltIn;
};

#define DSP_IPP_ENTRY(name) {#name, reinterpret_cast<void**>(&name), reinterpret_cast<void*>(&IPP_PRIM(name))},
const TDspProc Procs[] = {DSP_IPP_PROCS(DSP_IPP_ENTRY)};
#undef DSP_IPP_ENTRY

const char* const AllNames[] = {
#include "DspIppNames.inc"
};

uintptr_t Handle = 0;

void RestoreBuiltIns() {
  for (const TDspProc& p : Procs) *p.Variable = p.BuiltIn;
}

}  // namespace

uintptr_t DspIppHandle() { return Handle; }

#ifdef _WIN32

bool LoadDspIpp() {
  if (Handle) return true;
  HMODULE lib = LoadSharedLibrary(DspIppLibraryName, sizeof(void*) == 8);
  if (!lib) return false;
  Handle = reinterpret_cast<uintptr_t>(lib);
  bool all = true;
  for (const char* name : AllNames)
    if (!GetProcAddress(lib, name)) all = false;
  for (const TDspProc& p : Procs)
    if (FARPROC f = GetProcAddress(lib, p.Name)) *p.Variable = reinterpret_cast<void*>(f);
  ippSetFlushToZero(1, nullptr);
  ippSetDenormAreZeros(1);
  // The library's start-up code and the two calls above run with the library's
  // idea of the floating-point state; the program keeps its own.
  ResetFpuState();
  return all;
}

void UnloadDspIpp() {
  if (!Handle) return;
  // Nothing may keep calling into the freed library.
  RestoreBuiltIns();
  FreeLibrary(reinterpret_cast<HMODULE>(Handle));
  Handle = 0;
}

#else

// Without Windows there is no library to load: the built-in primitives serve.
bool LoadDspIpp() { return false; }
void UnloadDspIpp() { RestoreBuiltIns(); }

#endif
