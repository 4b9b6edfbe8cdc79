#pragma once
// The program's one kind of message: title "警告", the warning kind with its
// sound, one "确认" button, owned by the main window. Called on the window's
// thread; returns once the box is closed.
#include <windows.h>

#include "ValueForms.h"

void ShowWarningBox(HWND owner, const Text& text);
