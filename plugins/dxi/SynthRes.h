// The pictures of the adapter's editor: four glyph strips read from the
// server's own resources. One instance serves every editor of the process; the
// first editor makes it, the server's unload frees it. (The wrapper has a class
// of the same name for its own shared data: this one keeps to its namespace.)
#pragma once

#include "BmpLists.h"
#include "Classes.h"

namespace SynthRes {

class TSynthResModule : public TComponent {
public:
  // The shared instance, made (with the foundation started) on the first call.
  static TSynthResModule& Acquire();
  // Frees the shared instance and stops what Acquire started; nothing without one.
  static void FreeShared();
  static TSynthResModule* Instance();

  TDIBmpList* Digits11IL;  // 12 glyphs 7 x 11: 0..9, minus, blank
  TDIBmpList* BackIL;      // 274 x 82
  TDIBmpList* LogoIL;      // 2 glyphs 48 x 20: up, down
  TDIBmpList* BtnIL;       // 2 glyphs 63 x 63: up, down

private:
  TSynthResModule();
  ~TSynthResModule() override = default;
};

}  // namespace SynthRes
