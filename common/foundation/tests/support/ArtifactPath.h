// Where a Windows test writes the pictures a person looks at: the build's
// artifacts folder (VX_ARTIFACTS, a Linux path) as a Wine path; empty when unset.
#pragma once
#include <cstdlib>
#include <string>

inline std::wstring ArtifactPath(const wchar_t* Name) {
  const char* Dir = std::getenv("VX_ARTIFACTS");
  if (!Dir) return std::wstring();
  std::wstring P = L"Z:";
  for (const char* c = Dir; *c; ++c) P += *c == '/' ? L'\\' : wchar_t(*c);
  return P + L"\\" + Name;
}
