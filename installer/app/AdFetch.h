#pragma once
// The advertising configuration's download. It runs while the main window is
// being created, so however slow or silent the server is, the whole fetch
// (configuration and picture) gives up after kAdFetchDeadlineMs.
#include "AdConfig.h"

inline constexpr int kAdFetchDeadlineMs = 8000;
inline constexpr uint32_t kAdConfigMaxBytes = 64u << 10;
inline constexpr uint32_t kAdPictureMaxBytes = 4u << 20;

// The entry of the first matching line, with its picture downloaded; all
// fields empty when nothing matched or the download failed.
AdConfigEntry FetchConfigEntry(const Text& url, const Text& key, const Text& separator);
