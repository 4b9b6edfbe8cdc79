#pragma once
// The toolkit's set-up, run once before the first skinned window is made,
// and the globals it leaves behind for the rest of the process.
#include <cstddef>

#include "ToolkitDrawing.h"  // DefaultFont
#include "ToolkitGdiplus.h"

extern ULONG_PTR GdiplusToken;
extern HCURSOR DefaultCursor;        // the system arrow
extern GpBitmap* SharedSkinImage;    // the caption-button sprite
extern HICON ToolkitIcon;            // the module's icon 129, when it has one

// Starts GDI+, creates the default font (DefaultFont), cursor and skin image, registers the
// toolkit's window class. A second call does nothing.
void InitSkinnedUi();

struct ToolkitClassOptions {
  const wchar_t* className = L"Lk_SkinUI";
  UINT style = CS_DBLCLKS;
  WNDPROC windowProc = nullptr;  // null: DefaultWindowProc
  HICON icon = nullptr;          // null: ToolkitIcon
  HCURSOR cursor = nullptr;      // null: DefaultCursor
  const wchar_t* menu = nullptr;
};
ATOM RegisterToolkitClass(const ToolkitClassOptions& options = {});

// The edit boxes' context menu, in display order; an empty text is the
// separator. The command ids are the letters of the editing commands.
struct EditMenuEntry {
  const wchar_t* text;
  int command;
};
extern const EditMenuEntry kEditMenuEntries[5];

// The embedded skin image: a PNG stream without its 8-byte signature.
extern const unsigned char kSharedSkinImageBytes[];
extern const size_t kSharedSkinImageSize;
