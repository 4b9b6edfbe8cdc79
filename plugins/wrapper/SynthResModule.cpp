/*
 * Keeps one object for the whole process alive as long as wrappers are registered with it, and
 * names MIDI controllers from a table and a few ranges. Acquire creates the object on demand and
 * adds a wrapper; Release takes the wrapper out of both lists and deletes the object once the
 * first list is empty. Instance gives nil outside that span, so its callers test the result.
 */
#include "SynthResModule.h"

#include <algorithm>

#include "KXBridgeIntf.h"

namespace {

TSynthResModule* Module = nullptr;

struct TNamedController {
  int32_t Number;
  const wchar_t* Name;
};
const TNamedController ControllerNames[] = {
    {0, L"Bank select"},          {1, L"Modulation"},          {2, L"Breath controller"},
    {4, L"Foot controller"},      {5, L"Portamento time"},     {6, L"Data entry"},
    {7, L"Volume"},               {8, L"Balance"},             {10, L"Pan"},
    {11, L"Expression"},          {12, L"Effect control 1"},   {13, L"Effect control 2"},
    {16, L"General purpose 1"},   {17, L"General purpose 2"},  {18, L"General purpose 3"},
    {19, L"General purpose 4"},   {64, L"Sustain pedal"},      {65, L"Portamento"},
    {66, L"Sostenuto"},           {67, L"Soft pedal"},         {68, L"Legato footswitch"},
    {69, L"Hold 2"},              {84, L"Portamento control"}, {91, L"Reverb depth"},
    {92, L"Tremolo depth"},       {93, L"Chorus depth"},       {94, L"Celeste depth"},
    {95, L"Phaser depth"},        {96, L"Data increment"},     {97, L"Data decrement"},
    {98, L"NRPN LSB"},            {99, L"NRPN MSB"},           {100, L"RPN LSB"},
    {101, L"RPN MSB"},            {120, L"All sound off"},     {121, L"Reset all controllers"},
    {122, L"Local control"},      {123, L"All notes off"},     {124, L"Omni off"},
    {125, L"Omni on"},            {126, L"Mono on"},           {127, L"Poly on"},
};

}  // namespace

TSynthResModule& TSynthResModule::Acquire(TVexoWrapper* Wrapper) {
  if (!Module) Module = new TSynthResModule;
  Module->Wrappers.push_back(Wrapper);
  return *Module;
}

void TSynthResModule::Release(TVexoWrapper* Wrapper) {
  if (!Module) return;
  std::erase(Module->Wrappers, Wrapper);
  // A wrapper can be released while its plugin is still loaded, so it is taken from this list too;
  // a pointer left here would dangle.
  std::erase(Module->WrappersWithPlugin, Wrapper);
  if (Module->Wrappers.empty()) {
    delete Module;
    Module = nullptr;
  }
}

TSynthResModule* TSynthResModule::Instance() { return Module; }

TSynthResModule::~TSynthResModule() {
  if (FBridgeJob) CloseHandle(FBridgeJob);
}

void* TSynthResModule::BridgeJob() {
  if (!FBridgeJob) FBridgeJob = CreateBridgeJob();
  return FBridgeJob;
}

String TSynthResModule::ControllerName(int32_t Controller) {
  for (const TNamedController& C : ControllerNames)
    if (C.Number == Controller) return C.Name;
  // Controllers 32 .. 63 are the low halves of 0 .. 31: 33 gives "Controller 1 (LSB)".
  if (Controller >= 32 && Controller < 64) return Format(L"Controller %d (LSB)", Controller - 32);
  if (Controller >= 70 && Controller < 80) return Format(L"Sound controller %d", Controller - 69);
  // Goes on from the table's 16 .. 19, which are named 1 .. 4: 80 gives 5 and 83 gives 8.
  if (Controller >= 80 && Controller < 84) return Format(L"General purpose %d", Controller - 75);
  return Format(L"Controller %d", Controller);
}

void TSynthResModule::AddWithPlugin(TVexoWrapper* Wrapper) {
  if (std::find(WrappersWithPlugin.begin(), WrappersWithPlugin.end(), Wrapper) == WrappersWithPlugin.end())
    WrappersWithPlugin.push_back(Wrapper);
}

void TSynthResModule::RemoveWithPlugin(TVexoWrapper* Wrapper) { std::erase(WrappersWithPlugin, Wrapper); }

int32_t TSynthResModule::FindShellLibrary(const String& FileName) const {
  for (size_t i = 0; i < ShellLibraries.size(); ++i)
    if (SameText(ShellLibraries[i].FileName, FileName)) return int32_t(i);
  return -1;
}

// An empty list stores nothing, so an earlier entry stays as it was. A library already known has
// its plugins replaced in place, which keeps the indexes that FindShellLibrary gave out valid.
void TSynthResModule::StoreShellPlugins(const String& FileName, const TShellPluginInfoList& List) {
  if (List.Items.empty()) return;
  const int32_t I = FindShellLibrary(FileName);
  if (I >= 0)
    ShellLibraries[I].Plugins = List.Items;
  else
    ShellLibraries.push_back({FileName, List.Items});
}
