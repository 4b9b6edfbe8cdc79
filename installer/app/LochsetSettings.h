#pragma once
// Lochset's run-time settings. Each has the built-in value of this build and
// can be changed through the environment, so that a test or a mirror can
// point the program elsewhere without a new build.
//   LOCHSET_AD_CONFIG_URL  where the advertising configuration is fetched
// The last two exist only in the test build of the program (LOCHSET_TEST_BUILD):
//   LOCHSET_TEST_LOG       a file: every message box is written there and
//                          answered by itself (then "answered" and its text), every web page opened is
//                          written there instead of being opened, the
//                          folder browser is written there and cancelled
//   LOCHSET_TEST_ANSWER_MS how long a box stays up before it answers itself
#include "ValueForms.h"

Text AdConfigUrl();

class TTestLog {
 public:
  static TTestLog& Instance();
  bool Active() const { return !FPath.empty(); }
  unsigned AnswerDelayMs() const { return FAnswerMs; }
  // One UTF-8 line; safe from any thread.
  void Write(const Text& line);

 private:
  TTestLog();
  Text FPath;
  unsigned FAnswerMs = 0;
};
