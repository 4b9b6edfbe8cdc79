#pragma once
// For a test's scope: the font-cache stand-in loaded from the build tree and the
// machine's DejaVu fonts among the font folders; everything put back at the end.
#include <windows.h>

#include <string>
#include <vector>

#include "KXLibrary.h"
#include "QuickFont.h"
#include "TestPaths.h"

class TRealFontScope {
public:
  TRealFontScope() : FSavedAcquire(Glyphhold::AcquireFont), FSavedFolder(SharedDllFolder), FSavedFolders(FontFolders) {
    SharedDllFolder = TestDir(VX_GLYPHHOLD_DIR);
    Glyphhold::AcquireFont = nullptr;
    Loaded = LoadGlyphhold();
    AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  }
  ~TRealFontScope() {
    FontFolders = FSavedFolders;
    UnloadGlyphhold();
    Glyphhold::AcquireFont = FSavedAcquire;
    SharedDllFolder = FSavedFolder;
  }
  bool Loaded = false;

private:
  TFontCacheAcquireFont FSavedAcquire;
  std::wstring FSavedFolder;
  std::vector<AnsiString> FSavedFolders;
};
