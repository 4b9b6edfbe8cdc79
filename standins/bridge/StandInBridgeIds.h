#pragma once
// The messages that the bridge stand-in answers, shared with the tests and the
// benchmark that drive it. All of them come from the bridged plugin's range, above
// the bridged plugin's own enumeration.
#include "IPCBridgeLayout.h"

enum : uint32_t {
  smEcho = bmFirstPluginMessage + 0x2000,  // the reply is the request itself
  smCallBack,                     // asks the sender smDouble(Arg1) back, answers its result
  smDouble,                       // the server's side: Arg1 doubled
  smEarly,                        // no reply: counted, with whether the stand-in was connected
  smQueryEarly,                   // Arg1 = smEarly messages seen, Arg3 = 1 when all came while connected
  smCommandLine,                  // the reply's text is the stand-in's command line
};
