#pragma once
// What every fuzz target shares: the entry point that libFuzzer (fuzz preset) or
// the replay driver (native preset) calls, and a property check that stops the
// run with a message, so that a wrong answer counts as a crash and its input is kept.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

#define FUZZ_CHECK(Cond)                                                              \
  do {                                                                                \
    if (!(Cond)) {                                                                    \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #Cond); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)
