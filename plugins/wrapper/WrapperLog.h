#pragma once
// The wrapper's debug log: progress lines of creation, loading and teardown. Each
// line goes to the debugger's output and, when the environment variable
// VEXO_WRAPPER_LOG names a file, is appended to that file (UTF-8).
#include "SysUtils.h"

void WrapperLog(const String& Line);
