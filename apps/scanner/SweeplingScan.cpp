// sweepling_scan: the scan engine run from a console with the scanner form's flags:
// always through the bridge, on the engine's thread, storing the database.
//   sweepling_scan.exe [-qvpath "<workstation>"] [-vstpath "<folder>"] [-deepscan]
//                      [-probetimeout <ms>]
// Prints one line per plugin found; the exit code is 0 when the scan ran to its end.
#include <windows.h>

#include <cstdio>

#include "KXBridgeIntf.h"
#include "KXLibrary.h"
#include "ScanEngine.h"
#include "SysUtils.h"
#include "UIHelpers.h"

namespace {

String ProgramFolder() {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  String s = buf;
  return s.substr(0, s.find_last_of(L'\\') + 1);
}

void Print(const String& S) {
  const AnsiString a = StringToAnsi(S);
  std::fwrite(a.data(), 1, a.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
  std::vector<String> args(Argv + 1, Argv + Argc);
  uint32_t timeout = 30000;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (LowerCase(args[i]) == L"-probetimeout") timeout = uint32_t(std::max(1000, _wtoi(args[i + 1].c_str())));
  // The program lives in "<workstation>\System\Tools\Sweepling\".
  const String here = ProgramFolder();
  TScanCommandLine cmd;
  ParseCommandLine(args, cmd, true, here + L"..\\..\\..\\", FileExistsNoErrorBox, GetEngineFolder());
  if (!cmd.VSTPath.empty()) TSweepling::SetExtraVSTPath(cmd.VSTPath);
  // The bridge beside the scanner, else the workstation's.
  SetBridgeFolder(DirectoryExists(here + L"..\\Bridge\\") ? here + L"..\\Bridge\\" : cmd.QVPath + L"System\\Tools\\Bridge\\");

  TSweepling engine(cmd.QVPath);
  engine.ProbeTimeout = timeout;
  engine.NoPopups = true;
  engine.OnLog = [](const String& S, int) { Print(L"  " + S); };
  engine.OnFileDone = [](const String& File, int32_t, bool Found) {
    Print((Found ? L"  probed " : L"  nothing in ") + File);
  };
  uint32_t flags = sfNoScannerExe | sfStore | sfBridge | sfThreaded | sfCombinePlugins;
  if (cmd.DeepScan) flags |= sfVerify;
  engine.StartScan(flags);
  engine.WaitForScan();
  for (const TPluginScanResult& r : engine.GetResults()) {
    String state = (r.Flags & rfVerified) ? L"verified" : (r.Flags & rfError) ? L"error" : L"listed";
    if (r.Flags & rfSkipped) state += L", skipped";
    if (r.Flags & rfMerged) state += L", merged";
    Print(Format(L"%s [%s] %s (%s) -> %s", r.Name, PluginKindName(r.Kind, true), ResultIs64(r) ? String(L"64-bit") : String(L"32-bit"),
                 state, r.PresetFileName.empty() ? String(L"no preset") : r.PresetFileName));
  }
  Print(Format(L"%d plugins", int32_t(engine.GetResults().size())));
  return 0;
}
