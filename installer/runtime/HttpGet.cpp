#include "HttpGet.h"

#include <windows.h>
#include <winhttp.h>

#include <memory>

namespace rt {
namespace {

struct THttpCloser {
  void operator()(HINTERNET h) const { WinHttpCloseHandle(h); }
};
using THttpHandle = std::unique_ptr<void, THttpCloser>;

}  // namespace

ByteSet HttpGet(const Text& url, const THttpSettings& settings) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (url.empty() || !WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
      parts.dwHostNameLength == 0)
    return {};
  const Text host(parts.lpszHostName, parts.dwHostNameLength);
  Text object = Text(parts.lpszUrlPath, parts.dwUrlPathLength) + Text(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";

  THttpHandle session(WinHttpOpen(L"Lochset/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return {};
  // Name resolution shares the connect time-out.
  WinHttpSetTimeouts(session.get(), settings.connectTimeoutMs, settings.connectTimeoutMs, settings.sendTimeoutMs,
                     settings.receiveTimeoutMs);
  THttpHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return {};
  THttpHandle request(WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES,
                                         parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return {};
  // Waiting for the headers has a time-out of its own, which would otherwise let
  // a server that never answers hold the request far longer than any read.
  DWORD receiveMs = DWORD(settings.receiveTimeoutMs);
  WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &receiveMs, sizeof receiveMs);
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr))
    return {};

  DWORD status = 0, size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status < 200 || status > 299)
    return {};

  ByteSet body;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &available)) return {};
    if (available == 0) return body;
    if (available > settings.maxBodyBytes - body.size()) return {};
    const size_t at = body.size();
    body.resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), body.data() + at, available, &read)) return {};
    body.resize(at + read);
  }
}

}  // namespace rt
