#pragma once
// What the probe reads of a plugin file before anything of it runs: its bitness,
// its module kind and whether it has a VST 2 entry point, from a read-only mapping
// of the file.
#include "ScanCore.h"

// The NT header's machine: fb32, fb64, else fbUnknown (also for a file that cannot
// be read).
TFileBitness FileBitness(const String& File);
// PEKindOf over the file; 1 when it cannot be opened or mapped.
int32_t PEKind(const String& File);
// The file exports "main" or "VSTPluginMain" (either in any letter case).
bool HasVstEntry(const String& File);
