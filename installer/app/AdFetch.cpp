/*
 * Downloads the configuration line and its picture on a second thread while the caller waits on an
 * event up to a deadline. Both threads share one state object, and its reference count frees it
 * when the last of them lets go.
 */
#include "AdFetch.h"

#include <windows.h>

#include <memory>
#include <mutex>

#include "HttpGet.h"
#include "RuntimeCodePage.h"
#include "RuntimeProcess.h"

namespace {

rt::THttpSettings Limits(uint32_t maxBytes) {
  rt::THttpSettings s;
  s.connectTimeoutMs = 3000;
  s.sendTimeoutMs = 3000;
  // One request's three limits add up to 11 s, so the deadline in FetchConfigEntry, not these,
  // bounds the wait.
  s.receiveTimeoutMs = 5000;
  s.maxBodyBytes = maxBytes;
  return s;
}

AdConfigEntry Download(const Text& url, const Text& key, const Text& separator) {
  const Text config = rt::TextFromBytes(rt::HttpGet(url, Limits(kAdConfigMaxBytes)));
  const auto fields = FindConfigLine(config, key, separator);
  if (!fields) return {};
  const auto& f = *fields;
  return {f[0], rt::HttpGet(f[1], Limits(kAdPictureMaxBytes)), f[2], f[3], f[4], f[5]};
}

// What the download thread hands over; it outlives a fetch that gave up.
struct TFetchState {
  std::mutex lock;
  AdConfigEntry entry;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~TFetchState() { CloseHandle(done); }
};

}  // namespace

AdConfigEntry FetchConfigEntry(const Text& url, const Text& key, const Text& separator) {
  auto state = std::make_shared<TFetchState>();
  if (!state->done) return {};
  // Everything is captured by value, because the thread may still run after this function has
  // returned on a timeout.
  const bool started = rt::StartThread([state, url, key, separator] {
    AdConfigEntry entry = Download(url, key, separator);
    std::lock_guard<std::mutex> hold(state->lock);
    state->entry = std::move(entry);
    SetEvent(state->done);
  });
  if (!started || WaitForSingleObject(state->done, kAdFetchDeadlineMs) != WAIT_OBJECT_0) return {};
  std::lock_guard<std::mutex> hold(state->lock);
  return std::move(state->entry);
}
