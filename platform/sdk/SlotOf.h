// For the interface tests: the vtable slot of a virtual method, read from a pointer
// to member (in the Itanium C++ ABI that MinGW and Linux GCC use, a virtual member
// pointer holds 1 + the slot's byte offset).
#pragma once

#include <cstdint>
#include <cstring>

template <class M>
size_t SlotOf(M Member) {
  static_assert(sizeof(M) == 2 * sizeof(void*));
  uintptr_t Raw[2];
  std::memcpy(Raw, &Member, sizeof Raw);
  return (Raw[0] - 1) / sizeof(void*);
}

// Expects method M of interface C in slot N.
#define SLOT(C, M, N) EXPECT_EQ(SlotOf(&C::M), size_t(N)) << #C "::" #M
