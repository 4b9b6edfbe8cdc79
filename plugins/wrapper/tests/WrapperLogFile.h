#pragma once
// The wrapper's debug log of one test, in a file of this process's own: while an
// object lives the wrapper writes its lines there (VEXO_WRAPPER_LOG), and Lines()
// reads them back without their line ends.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TWrapperLogFile {
public:
  explicit TWrapperLogFile(const wchar_t* Stem) {
    wchar_t Temp[MAX_PATH];
    GetTempPathW(MAX_PATH, Temp);
    FPath = std::wstring(Temp) + Stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(FPath.c_str());
    SetEnvironmentVariableW(L"VEXO_WRAPPER_LOG", FPath.c_str());
  }
  ~TWrapperLogFile() {
    SetEnvironmentVariableW(L"VEXO_WRAPPER_LOG", nullptr);
    DeleteFileW(FPath.c_str());
  }
  TWrapperLogFile(const TWrapperLogFile&) = delete;
  TWrapperLogFile& operator=(const TWrapperLogFile&) = delete;

  std::vector<std::string> Lines() const {
    std::vector<std::string> R;
    std::ifstream In{std::filesystem::path(FPath)};
    for (std::string L; std::getline(In, L);) {
      if (!L.empty() && L.back() == '\r') L.pop_back();
      R.push_back(L);
    }
    return R;
  }

private:
  std::wstring FPath;
};
