#pragma once
// Run-time errors: reported in a system message box, then the process ends
// with exit code -1.
#include "ValueForms.h"

#include <functional>

namespace rt {

// The text of a run-time error code (1 to 11); empty for any other code.
const Text& RuntimeErrorText(int code);
// The box text: "运行时出错!", the code and the error text.
Text FatalErrorMessage(int code, const Text& text);

// Where the report goes. The default shows the system message box; a test puts
// its own sink here, which must throw if the process is to go on.
using FatalSink = std::function<void(int code, const Text& message)>;
void SetFatalSink(FatalSink sink);  // an empty sink restores the default

[[noreturn]] void FatalError(int code, const Text& text);
[[noreturn]] void RaiseRuntimeError(int code);  // with the text of the table

}  // namespace rt
