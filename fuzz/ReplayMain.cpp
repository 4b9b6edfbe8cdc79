// The native preset's driver of a fuzz target: runs the target once on every file
// named on the command line (a folder stands for the files in it), so that the
// seed corpus and every saved crash input run under g++'s sanitizers on each test
// run. It finds nothing new; the fuzz preset does that.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzCheck.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> Files;
  for (int i = 1; i < argc; ++i) {
    const fs::path P = argv[i];
    if (fs::is_directory(P)) {
      for (const fs::directory_entry& E : fs::directory_iterator(P))
        if (E.is_regular_file()) Files.push_back(E.path());
    } else if (fs::is_regular_file(P)) {
      Files.push_back(P);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(Files.begin(), Files.end());
  LLVMFuzzerTestOneInput(nullptr, 0);
  for (const fs::path& F : Files) {
    std::ifstream In(F, std::ios::binary);
    const std::vector<uint8_t> Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", F.filename().c_str(), Bytes.size());
    LLVMFuzzerTestOneInput(Bytes.empty() ? nullptr : Bytes.data(), Bytes.size());
  }
  std::printf("replay: %zu inputs, no failure\n", Files.size());
  return Files.empty() ? 1 : 0;
}
