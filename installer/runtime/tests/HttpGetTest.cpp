#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "HttpGet.h"

using namespace rt;

namespace {

std::string AsString(const ByteSet& b) { return std::string(b.begin(), b.end()); }

// A TCP socket bound to a free port of 127.0.0.1 (winsock started by the caller).
SOCKET BoundLoopbackSocket(uint16_t& port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return s;
}

// A one-request HTTP server on 127.0.0.1: it waits a bounded time for its one
// client, answers it (or keeps silent until released, for at most `stallMs`)
// and stops by itself.
class TOneShotServer {
 public:
  explicit TOneShotServer(std::string response, int stallMs = 0) : response_(std::move(response)), stallMs_(stallMs) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = BoundLoopbackSocket(port_);
    listen(listener_, 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TOneShotServer() {
    thread_.join();
    closesocket(listener_);
    WSACleanup();
  }
  Text Url(const wchar_t* path) const { return L"http://127.0.0.1:" + std::to_wstring(port_) + path; }
  std::string Request() { thread_.join(); thread_ = std::thread([] {}); return request_; }
  // Ends a silence; true when the server still held the connection open, so
  // that its client gave up on its own.
  bool Release() {
    std::lock_guard<std::mutex> lock(lock_);
    released_ = true;
    changed_.notify_all();
    return !silenceOver_;
  }

 private:
  static bool Readable(SOCKET s, int ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &tv) == 1;
  }
  void Serve() {
    if (!Readable(listener_, 5000)) return;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;
    char buffer[4096];
    while (request_.find("\r\n\r\n") == std::string::npos && request_.size() < 65536 && Readable(client, 2000)) {
      const int n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request_.append(buffer, size_t(n));
    }
    if (stallMs_) {
      std::unique_lock<std::mutex> lock(lock_);
      changed_.wait_for(lock, std::chrono::milliseconds(stallMs_), [this] { return released_; });
      silenceOver_ = true;
    } else {
      for (size_t sent = 0; sent < response_.size();) {
        const int n = send(client, response_.data() + sent, int(response_.size() - sent), 0);
        if (n <= 0) break;
        sent += size_t(n);
      }
      shutdown(client, SD_SEND);
    }
    closesocket(client);
  }

  std::string response_, request_;
  int stallMs_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool released_ = false, silenceOver_ = false;
  SOCKET listener_;
  uint16_t port_ = 0;
  std::thread thread_;
};

std::string Answer(const char* status, const std::string& body, bool withLength = true) {
  std::string r = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n";
  if (withLength) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

TEST(HttpGet, GivesTheBodyOfA2xxAnswerAndAsksForPathAndQuery) {
  TOneShotServer server(Answer("200 OK", "hanhua###:###a"));
  EXPECT_EQ("hanhua###:###a", AsString(HttpGet(server.Url(L"/autoad/config.txt?v=1"))));
  EXPECT_EQ(0u, server.Request().rfind("GET /autoad/config.txt?v=1 HTTP/1.1\r\n", 0));

  const std::string binary("\x89PNG\0\0\x01\xff", 8);
  TOneShotServer unsized(Answer("203 Non-Authoritative Information", binary, false));
  EXPECT_EQ(binary, AsString(HttpGet(unsized.Url(L"/ad.png"))));
}

TEST(HttpGet, GivesNothingForOtherAnswers) {
  for (const char* status : {"404 Not Found", "500 Internal Server Error", "304 Not Modified"}) {
    TOneShotServer server(Answer(status, status));
    EXPECT_TRUE(HttpGet(server.Url(L"/autoad/config.txt")).empty()) << status;
  }
}

TEST(HttpGet, KeepsTheBodyWithinTheCap) {
  THttpSettings small;
  small.maxBodyBytes = 1000;
  TOneShotServer exact(Answer("200 OK", std::string(1000, 'a')));
  EXPECT_EQ(1000u, HttpGet(exact.Url(L"/"), small).size());
  TOneShotServer over(Answer("200 OK", std::string(5000, 'a'), false));
  EXPECT_TRUE(HttpGet(over.Url(L"/"), small).empty());
}

TEST(HttpGet, GivesUpOnAStalledServer) {
  THttpSettings quick;
  quick.receiveTimeoutMs = 300;
  // Silent far beyond the time-out: only the time-out can end the request.
  TOneShotServer server("", 60000);
  EXPECT_TRUE(HttpGet(server.Url(L"/"), quick).empty());
  EXPECT_TRUE(server.Release()) << "the request ended only when the server closed the connection";
}

TEST(HttpGet, GivesNothingForARefusedConnectionOrAnotherScheme) {
  // A port that was just free and that nobody listens on.
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  uint16_t port;
  closesocket(BoundLoopbackSocket(port));
  WSACleanup();
  EXPECT_TRUE(HttpGet(L"http://127.0.0.1:" + std::to_wstring(port) + L"/").empty());

  for (const wchar_t* url : {L"ftp://127.0.0.1/x", L"file:///C:/windows/win.ini", L"127.0.0.1/x", L""})
    EXPECT_TRUE(HttpGet(url).empty()) << url;
}

}  // namespace
