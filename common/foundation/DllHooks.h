// Keeps hosted plugins from showing message boxes or changing the process's error
// mode, and offers an error mode and a null-access guard for the whole process.
#pragma once
#include <windows.h>

// Error mode SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX
// added to the current one; with WithHandler also AccessViolationHandler, first in line.
void InstallErrorModeGuard(bool WithHandler);
// An access at address 0 ends the process at once, with the access-violation code
// as its exit code; every other exception passes on.
LONG CALLBACK AccessViolationHandler(EXCEPTION_POINTERS* Info);

// Silences SetErrorMode in Module and, when AlsoMessageBoxes, the four message-box calls.
void HookPluginMessageBoxes(HMODULE Module, bool AlsoMessageBoxes);
void UnhookPluginMessageBoxes();
