// The editor window of our test plugins (every format): a child window that shows the
// plugin's name on a plain background. Its class belongs to the module that holds
// this code and is given back when the last of its windows goes, so that the
// module's unload leaves no class behind whose procedure is gone.
#pragma once

#include <windows.h>

// The module that holds this code.
HINSTANCE VxtThisModule();
// A visible child of Parent, Width x Height, with Title at the top (else centred).
HWND VxtCreateEditorWindow(HWND Parent, const char* Title, COLORREF Back, int Width, int Height, bool TitleAtTop);
void VxtDestroyEditorWindow(HWND Window);

// The plugin has faulted (side file window=fault): from now on every message that
// reaches one of the module's editor windows open now adds 1 to the process
// environment variable VxtLateMessagesVariable, then faults as well, as code that
// just faulted may.
void VxtBreakEditorWindows();
constexpr char VxtLateMessagesVariable[] = "VXT_LATE_MESSAGES";
