// Keeps hosted plugins from showing message boxes or changing the process's error
// mode. Faults in their code are the call guard's (CallGuard.h).
#pragma once
#include <windows.h>

// Silences SetErrorMode in Module and, when AlsoMessageBoxes, the four message-box calls.
void HookPluginMessageBoxes(HMODULE Module, bool AlsoMessageBoxes);
void UnhookPluginMessageBoxes();
