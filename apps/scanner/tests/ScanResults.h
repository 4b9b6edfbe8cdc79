#pragma once
// Scan results made for the scanner's tests.
#include "ScanCore.h"

inline TPluginScanResult Result(const String& File, uint8_t Kind, bool Is64, uint8_t Flags = 0) {
  TPluginScanResult r;
  InitPluginScanResult(r, File, Is64, Kind);
  r.Flags |= Flags;
  return r;
}
