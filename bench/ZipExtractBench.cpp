// The installer's ZIP extraction against writing the same files with plain
// CreateFileW/WriteFile (no archive, no checks) in the same run, for
//   (a) 10,000 small files in 100 folders, deflated;
//   (b) a few large files, deflated.
// Each figure is the median of a few rounds into fresh folders under the
// temporary folder. Prints both times, their ratio, the goal and whether it is met:
//   tools/wine-run build/win64 build/win64/bench/zip_extract_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipExtract.h"
#include "ZipFixture.h"

namespace {

using vxtest::TZipFixtureEntry;

// The extended time stamp that archivers write for every entry.
const std::string TimeStamp("\x55\x54\x05\x00\x01\x00\x00\x5A\x67", 9);

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return double(c.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Text-like bytes that deflate about as well as the payload's texts and code.
std::string Filler(size_t size, uint32_t seed) {
  static const char* const words[] = {"plugin ", "wrapper ", "音频 ", "effect ", "0x7F3A ", "preset ",
                                      "\r\n", "汉化 ", "channel ", "buffer ", "{ }; ", "latency "};
  std::string s;
  s.reserve(size + 16);
  uint32_t x = seed * 2654435761u + 1;
  while (s.size() < size) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    s += words[x % 12];
    if (x % 7 == 0) s += char('A' + x % 26);
  }
  s.resize(size);
  return s;
}

std::vector<TZipFixtureEntry> SmallFiles() {
  std::vector<TZipFixtureEntry> entries = {{"Texts/"}};
  for (int d = 0; d < 100; ++d) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "Texts/d%02d/", d);
    entries.push_back({.name = folder, .extra = TimeStamp});
    for (int f = 0; f < 100; ++f) {
      char name[48];
      std::snprintf(name, sizeof name, "%sf%04d.txt", folder, d * 100 + f);
      entries.push_back({.name = name,
                         .data = Filler(200 + size_t((d * 100 + f) * 37 % 1800), uint32_t(d * 100 + f)),
                         .deflate = true,
                         .extra = TimeStamp});
    }
  }
  return entries;
}

std::vector<TZipFixtureEntry> LargeFiles() {
  std::vector<TZipFixtureEntry> entries = {{"Plugins/"}};
  for (int i = 0; i < 4; ++i)
    entries.push_back({.name = "Plugins/large" + std::to_string(i) + ".dll",
                       .data = Filler(size_t(32) << 20, uint32_t(i + 7)),
                       .deflate = true,
                       .extra = TimeStamp});
  return entries;
}

// The same files written directly from memory: folders, then each file.
bool PlainWrite(const Text& root, const std::vector<TZipFixtureEntry>& entries) {
  CreateDirectoryW(root.c_str(), nullptr);
  for (const TZipFixtureEntry& e : entries) {
    Text path = root + L"\\" + vxtest::Widen(e.name);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (e.name.back() == '/') {
      path.pop_back();
      if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
      continue;
    }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, e.data.data(), DWORD(e.data.size()), &written, nullptr) && written == e.data.size();
    CloseHandle(h);
    if (!ok) return false;
  }
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TCase {
  const char* Name;
  std::vector<TZipFixtureEntry> Entries;
  double Goal;  // extraction time at most this many times the plain writes
};

}  // namespace

int wmain() {
  vxtest::TScratchFolder scratch;
  const TCase cases[] = {{"10,000 small files", SmallFiles(), 2.0}, {"4 large files (128 MiB)", LargeFiles(), 1.3}};
  std::printf("%-26s %8s %12s %12s %7s %6s %s\n", "archive", "entries", "extract ms", "plain ms", "ratio", "goal",
              "met");
  bool allMet = true;
  for (const TCase& c : cases) {
    const Text archive = scratch / L"bench.zip";
    if (!vxtest::WriteBytes(archive, vxtest::MakeZip(c.Entries))) return 2;
    std::vector<double> extract, plain;
    for (int round = 0; round < 3; ++round) {
      const Text a = scratch / (L"x" + std::to_wstring(round)), b = scratch / (L"p" + std::to_wstring(round));
      double t = NowMs();
      if (!PlainWrite(b, c.Entries)) return 3;
      plain.push_back(NowMs() - t);
      t = NowMs();
      if (rt::ZipExtract(archive, a) != 1) return 4;
      extract.push_back(NowMs() - t);
      vxtest::RemoveTree(a);
      vxtest::RemoveTree(b);
    }
    const double e = Median(extract), p = Median(plain), ratio = e / p;
    const bool met = ratio <= c.Goal;
    allMet = allMet && met;
    std::printf("%-26s %8zu %12.1f %12.1f %7.2f %6.1f %s\n", c.Name, c.Entries.size(), e, p, ratio, c.Goal,
                met ? "yes" : "no");
  }
  return allMet ? 0 : 1;
}
