#pragma once
// A plain HTTP(S) GET: the response body, or empty on any failure.
#include <cstdint>

#include "ValueForms.h"

namespace rt {

struct THttpSettings {
  int connectTimeoutMs = 10000;
  int sendTimeoutMs = 10000;
  int receiveTimeoutMs = 15000;      // per read, so a stalled server is given up
  uint32_t maxBodyBytes = 16u << 20;  // a larger body is a failure, not a truncated result
};

// Only http and https addresses are fetched; only a 2xx answer counts.
ByteSet HttpGet(const Text& url, const THttpSettings& settings = {});

}  // namespace rt
