#pragma once
// The folder browser: a modal dialog with an edit box, owned by the active
// window; the thread's other top-level windows are disabled while it is open.
#include <functional>

#include "ValueForms.h"

namespace rt {

// The chosen path, or empty when the user cancels.
Text BrowseForFolder(const Text& title, bool includeFiles = false);

// Tests put a picker of their own in place of the dialog; an empty function
// restores the dialog. Gives the picker that was in place.
using TFolderPicker = std::function<Text(const Text& title, bool includeFiles)>;
TFolderPicker SetFolderPicker(TFolderPicker picker);

}  // namespace rt
