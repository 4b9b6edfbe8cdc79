#pragma once
// Process and thread services of the installer's run time.
#include "ValueForms.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace rt {

DWORD CurrentProcessId();

// Runs `entry` on a new thread. Its handle is closed unless the caller asks for
// it in `handle` (then the caller closes it). False when no thread started.
bool StartThread(std::function<void()> entry, HANDLE* handle = nullptr);

// Ends a process: by its id, or by name: the process that owns the top-level
// window of that title, else a running process whose executable name equals
// it without regard to case. True when one was terminated.
bool TerminateProcessById(DWORD processId);
bool TerminateProcessByName(const Text& name);

uint32_t TickCount();
void SleepMs(int milliseconds);  // a negative count sleeps 0 ms

}  // namespace rt
