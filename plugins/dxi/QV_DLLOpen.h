// Finds and loads the workstation's engine library: by its plain name (a second
// instance in the process takes the "_Copy" file beside the loaded one), else
// from the path the workstation stored for the current user, else for the machine.
#pragma once

#include <windows.h>

#include <string>

#include "EngineApi.h"

namespace EngineLoader {

inline constexpr const char* PathsKey = "Software\\Brightmoor\\Shared\\Paths";
inline constexpr const char* EngineValue = "Loomwave engine";

// Loads Name (its "_Copy" twin when Name is loaded already) with the open-file
// error box suppressed; nil when loading fails.
HMODULE OpenEngineLibrary(const std::string& Name);
// Name nil: "QVEngine.dll". The result of the engine's "CreateVexoInstance", or
// -1 when no library or no export was found.
int32_t CreateEngineInstance(const char* Name, IVexoHost* Host, IVexoEngine** Engine, HMODULE& Library);
void CloseEngineLibrary(HMODULE& Library);
// The engine path stored under Root (terminated by us, at most 261 bytes), or empty.
std::string StoredEnginePath(HKEY Root);

}  // namespace EngineLoader
