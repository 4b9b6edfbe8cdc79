/*
 * Keeps one set of glyph strips behind the Shared pointer. Acquire starts the foundation and then
 * builds the set, whose constructor decodes each strip from a PNG resource; later calls return the
 * same object. FreeShared undoes this in reverse order, after which references from Acquire are
 * dead.
 */
#include "SynthRes.h"

#include <windows.h>

#include "Foundation.h"
#include "PngImage.h"
#include "QuickControls.h"
#include "GraphicsBase.h"

namespace SynthRes {

namespace {

TSynthResModule* Shared = nullptr;

HMODULE OwnModule() {
  HMODULE M = nullptr;
  // The lookup goes by an address in this code, because a null module would mean the host's
  // executable; the count is left alone, so nothing has to be released.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &M);
  return M;
}

// A strip of Count glyphs from the PNG resource Name of this module.
TDIBmpList* LoadStrip(TComponent* Owner, const wchar_t* Name, int32_t Count) {
  auto* List = new TDIBmpList(Owner);
  const HMODULE M = OwnModule();
  HRSRC Res = FindResourceW(M, Name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL Data = Res ? LoadResource(M, Res) : nullptr;
  const void* Bytes = Data ? LockResource(Data) : nullptr;
  if (!Bytes) throw EInvalidGraphic(String(L"Missing picture ") + Name);
  TPngImage Png;
  Png.LoadFromMemory(static_cast<const uint8_t*>(Bytes), SizeofResource(M, Res));
  TDIBmp* Glyph = List->GetGlyph();
  Glyph->Assign(&Png);
  Glyph->SetILCount(Count);
  List->SetDefaultWidth(Glyph->GetImageWidth());
  List->SetDefaultHeight(Glyph->GetHeight());
  return List;
}

}  // namespace

TSynthResModule::TSynthResModule() : TComponent(nullptr) {
  Digits11IL = LoadStrip(this, L"DIGITS11IL", 12);
  BackIL = LoadStrip(this, L"BACKIL", 1);
  LogoIL = LoadStrip(this, L"LOGOIL", 2);
  BtnIL = LoadStrip(this, L"BTNIL", 2);
}

TSynthResModule& TSynthResModule::Acquire() {
  if (!Shared) {
    // The editors show the control library's controls.
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
    try {
      Shared = new TSynthResModule;
    } catch (...) {
      // With Shared still null, FreeShared would skip the stop, so a failed build must undo the
      // start here.
      FoundationStop();
      throw;
    }
  }
  return *Shared;
}

void TSynthResModule::FreeShared() {
  if (!Shared) return;
  delete Shared;
  Shared = nullptr;
  FoundationStop();
}

TSynthResModule* TSynthResModule::Instance() { return Shared; }

}  // namespace SynthRes
