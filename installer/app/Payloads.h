#pragma once
// The two constants that the program carries: a TrueType font and the ZIP
// archive of translated components. Each lies in read-only data as a 4-byte
// little-endian marker 1, a 4-byte little-endian length n, then n bytes.
#include <cstdint>

#include "ValueForms.h"

extern "C" const uint8_t FontPayload[];
extern "C" const uint8_t ArchivePayload[];

// The bytes of such a constant, without marker and length.
ByteView PayloadBytes(const uint8_t* constant);
