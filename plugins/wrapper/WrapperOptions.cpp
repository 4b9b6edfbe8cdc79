/*
 * Moves a plugin's options between the values record in FValues, the plugin's own numbered options
 * and the registry. A name is resolved to a table index, and the index decides which of the first
 * two holds the value, so loading and saving both run through the same Get and Set methods.
 * LoadOptions resets first and then feeds one stored section through the setters; SaveOptions
 * walks the applicable options the other way. Setters act on the plugin from GetPlugin, getters
 * ask the plugin passed in.
 */
#include "WrapperOptions.h"

#include <cstring>

#include "BaseUtils.h"
#include "BridgedPlugin.h"
#include "PluginFacts.h"
#include "VST3Plug.h"
#include "VSTPlug.h"

bool AutoSaveOptions = true;

namespace {

// Plugin options 1, 6, 2, 0, 9, 8, 7, 10 hold options 4, 7, 8, 9, 11, 12, 13, 17.
const int32_t PluginOptionIndex[WrapperOptionCount] = {-1, -1, -1, -1, 1,  -1, -1, 6,  2,  0,  -1, 9,
                                                       8,  7,  -1, -1, -1, 10, -1, -1, -1, -1, -1, -1};

// These ten Booleans live in FValues->Bool. Other indexes are looked up in PluginOptionIndex, so a
// new Boolean option needs an entry in one of the two; otherwise it reads as false and setting it
// does nothing.
bool InValues(int32_t I) {
  switch (I) {
    case woSendPBRange: case woUseFixedBuffers: case woSendNoteOffVelocity: case woIsThreadSafe:
    case woRenderingModeNotify: case woProcessInactiveOutputs: case woSendPolyAftertouch: case woDPIAware:
    case woCompatibleNoteVelocity: case woBridgedExternalWindow:
      return true;
    default:
      return false;
  }
}

String KeyPath(const String& Folder, const String& Name) {
  return String(WrapperOptionsBaseKey) + Folder + L"\\" + Name;
}

}  // namespace

int32_t PluginOptionOf(int32_t OptionIndex) {
  return OptionIndex >= 0 && OptionIndex < WrapperOptionCount ? PluginOptionIndex[OptionIndex] : -1;
}

// Virtual calls do not reach a derived class during construction, so a class that overrides
// CreateOptionValues gets its own record only through RecreateValues.
TWrapperOptionsInterface::TWrapperOptionsInterface(uint8_t AFlags) : FFlags(AFlags), FValues(new TPluginOptionValues) {}

TWrapperOptionsInterface::~TWrapperOptionsInterface() { delete FValues; }

void TWrapperOptionsInterface::RecreateValues() {
  delete FValues;
  // Cleared first, so that the destructor does not delete the old record again if
  // CreateOptionValues throws.
  FValues = nullptr;
  FValues = CreateOptionValues();
}

bool TWrapperOptionsInterface::Applies(int32_t Index, const TBaseAudioPlugin& Plugin) {
  const int32_t Caps = TPluginFacts::Capabilities(Plugin);
  switch (Index) {
    case woRenderingModeNotify: return Caps & pcRenderingMode;
    case woAllowProgramEditing: return Caps & pcProgramEditing;
    case woSendLoopPosition: return Caps & pcLoopPosition;
    case woUseBigBuffers: return Caps & pcBigBuffers;
    case woProcessInactiveOutputs: case woCheckProgramOnDisplayChange: case woInvalidateEditor:
    case woNoKeyboardFocus:
      return IsVst2Kind(Plugin.GetInfo().Kind);
    default:
      return Index >= 0 && Index < WrapperOptionCount;
  }
}

// Loading and saving share this walk, which keeps the options read and written the same for a
// given plugin. The body is in this source file, so code elsewhere cannot instantiate it.
template <class F>
void TWrapperOptionsInterface::ForEachApplicable(const TBaseAudioPlugin& Plugin, F&& Body) {
  for (int32_t i = 0; i < WrapperOptionCount; ++i)
    if (Applies(i, Plugin)) Body(WrapperOptionTable[i]);
}

bool TWrapperOptionsInterface::NextOption(TWrapperOptionRecord& Record, bool IncludePortOptions) {
  const int32_t I = FIndex++;
  TBaseAudioPlugin* P = GetPlugin();
  Record = {};
  if (!P || I < 0 || I >= WrapperOptionCount) return false;
  // A port option that is not wanted gives an empty record as well, so that the
  // caller never sees the previous option's record a second time.
  if (Applies(I, *P) && (IncludePortOptions || !WrapperOptionTable[I].PortOption)) Record = WrapperOptionTable[I];
  // The last option's record arrives together with false, so a caller has to use Record before
  // testing the result.
  return FIndex < WrapperOptionCount;
}

// Values in FValues are read whatever Plugin is; a numbered option reads as false when Plugin is
// null.
bool TWrapperOptionsInterface::GetBoolOption(TBaseAudioPlugin* Plugin, const AnsiString& Name) {
  const int32_t I = FindWrapperOption(Name);
  if (InValues(I)) return FValues->Bool[I];
  const int32_t N = PluginOptionOf(I);
  return N >= 0 && Plugin && Plugin->GetProperties(N);
}

void TWrapperOptionsInterface::SetBoolOption(const AnsiString& Name, bool Value) {
  const int32_t I = FindWrapperOption(Name);
  // These six go through virtual setters, so that a derived class can act on the change; a direct
  // store would bypass its override. The other four in InValues are plain stores.
  switch (I) {
    case woSendPBRange: SetSendPBRange(Value); return;
    case woUseFixedBuffers: SetUseFixedBuffers(Value); return;
    case woIsThreadSafe: SetIsThreadSafe(Value, false); return;
    case woSendPolyAftertouch: SetSendPolyAftertouch(Value); return;
    case woDPIAware: SetDPIAware(Value); return;
    case woBridgedExternalWindow: SetBridgedExternalWindow(Value); return;
    default: break;
  }
  if (InValues(I)) {
    FValues->Bool[I] = Value;
  } else if (const int32_t N = PluginOptionOf(I); N >= 0) {
    if (TBaseAudioPlugin* P = GetPlugin()) P->SetProperties(N, Value);
  }
}

int32_t TWrapperOptionsInterface::GetIntOption(TBaseAudioPlugin*, const AnsiString& Name) {
  const int32_t I = FindWrapperOption(Name);
  switch (I) {
    case woMIDIInPort: return GetMIDIInPort();
    case woMIDIOutPort: return GetMIDIOutPort();
    default: return FValues->Integer(I);
  }
}

void TWrapperOptionsInterface::SetIntOption(const AnsiString& Name, int32_t Value) {
  const int32_t I = FindWrapperOption(Name);
  switch (I) {
    case woPitchBendRange: SetPitchBendRange(Value); break;
    case woMIDIInPort: SetMIDIInPort(Value, true); break;
    case woMIDIOutPort: SetMIDIOutPort(Value, true); break;
    case woFixedOptions: SetFixedOptions(Value); break;
    default: FValues->SetInteger(I, Value); break;
  }
}

// An option absent from the section is set again to the value it already has. LoadOptions
// therefore has to reset first, or values from before the load would pass for stored ones.
void TWrapperOptionsInterface::LoadFromIniFile(TCustomIniFile& Ini, const String& Section) {
  TBaseAudioPlugin* P = GetPlugin();
  if (!P) return;
  P->SetProperties(ppOptionsStored, true);
  ForEachApplicable(*P, [&](const TWrapperOptionRecord& R) {
    const String Ident = AnsiToString(R.Name);
    if (R.Kind == okBoolean)
      SetBoolOption(R.Name, Ini.ReadBool(Section, Ident, GetBoolOption(P, R.Name)));
    else
      SetIntOption(R.Name, Ini.ReadInteger(Section, Ident, GetIntOption(P, R.Name)));
  });
}

void TWrapperOptionsInterface::SaveToRegistry(TBaseAudioPlugin& Plugin, TRegistry& Registry) {
  Registry.WriteString(L"Name", PluginName(Plugin));
  ForEachApplicable(Plugin, [&](const TWrapperOptionRecord& R) {
    const String Ident = AnsiToString(R.Name);
    if (R.Kind == okBoolean)
      Registry.WriteBool(Ident, GetBoolOption(&Plugin, R.Name));
    else
      Registry.WriteInteger(Ident, GetIntOption(&Plugin, R.Name));
  });
}

void TWrapperOptionsInterface::ResetOptions(bool) {
  FValues->Reset();
  if (TBaseAudioPlugin* P = GetPlugin()) {
    P->SetProperties(6, true);
    P->SetProperties(1, true);
    P->SetProperties(7, false);
    P->SetProperties(2, true);
    if (IsVst2Kind(P->GetInfo().Kind)) {
      P->SetProperties(9, true);
      P->SetProperties(10, false);
    }
  }
  // Cleared last, so bits marked during the calls above go too. Bits marked by setters in a later
  // LoadFromIniFile stay pending.
  FPending = 0;
}

String TWrapperOptionsInterface::PluginName(const TBaseAudioPlugin& Plugin) {
  if (!Plugin.GetDisplayName().empty()) return Plugin.GetDisplayName();
  const TPluginInfoRecord& I = Plugin.GetInfo();
  // The name may fill its whole array without a closing zero, so the array's size bounds the
  // length.
  return AnsiToString(AnsiString(I.Name, strnlen(I.Name, sizeof I.Name)));
}

// Loading, saving and deleting all build their keys here, so a change in the name or vendor chosen
// can make options stored earlier impossible to find.
TPluginOptionKeys TWrapperOptionsInterface::KeysOf(TBaseAudioPlugin& Plugin) {
  String Vendor;
  if (const auto* Vst = dynamic_cast<const TVSTPlugin*>(&Plugin))
    Vendor = AnsiToString(Vst->GetVendorName());
  else if (const auto* Vst3 = dynamic_cast<const TVST3Plugin*>(&Plugin))
    Vendor = Vst3->GetVendor();
  else if (const auto* Bridged = dynamic_cast<const TBridgedPlugin*>(&Plugin))
    Vendor = Bridged->GetVendor();
  return PluginOptionKeys(Plugin.GetInfo().Kind, PluginName(Plugin), Vendor, Plugin.GetInfo().ClassId);
}

void TWrapperOptionsInterface::LoadOptions() {
  ResetOptions(false);
  TBaseAudioPlugin* P = GetPlugin();
  if (!P) return;
  const TPluginOptionKeys K = KeysOf(*P);
  if (K.KeyName.empty()) return;
  const String Base = WrapperOptionsBaseKey;
  // Three layouts, tried in order: type folder with key name, vendor folder with key name, then a
  // section named after the vendor folder directly under the base. The first that exists supplies
  // all the values; nothing is merged.
  TRegistryIniFile Current(Base + K.TypeFolder, KEY_READ);
  TRegistryIniFile Older(Base + K.VendorFolder, KEY_READ);
  TRegistryIniFile Oldest(ExcludeTrailingPathDelimiter(Base), KEY_READ);
  try {
    if (Current.SectionExists(K.KeyName))
      LoadFromIniFile(Current, K.KeyName);
    else if (Older.SectionExists(K.KeyName))
      LoadFromIniFile(Older, K.KeyName);
    else if (Oldest.SectionExists(K.VendorFolder))
      LoadFromIniFile(Oldest, K.VendorFolder);
  } catch (const Exception&) {
    // A key that cannot be read leaves the defaults.
  }
}

void TWrapperOptionsInterface::SaveUnder(TBaseAudioPlugin& Plugin, const String& KeyName,
                                         const TPluginOptionKeys& Keys) {
  try {
    TRegistry Reg;
    const String Path = L"\\" + KeyPath(Keys.TypeFolder, KeyName);
    // The old key goes first, so that values of options that no longer apply do not linger beside
    // the new ones.
    Reg.DeleteKey(Path);
    if (!Reg.OpenKey(Path, true)) return;
    Plugin.SetProperties(ppOptionsStored, true);
    SaveToRegistry(Plugin, Reg);
  } catch (const Exception&) {
    // A key that cannot be written is skipped.
  }
}

void TWrapperOptionsInterface::SaveOptions(TBaseAudioPlugin& Plugin) {
  const TPluginOptionKeys K = KeysOf(Plugin);
  if (K.KeyName.empty()) return;
  SaveUnder(Plugin, K.KeyName, K);
  const String FileKey = RegistrySafeKeyName(ExtractFileNameNoExt(Plugin.GetFileName()));
  // With key name Synth and file synth64.dll the options are stored twice, under Synth and
  // synth64. Equal names skip the second delete and rewrite.
  if (!FileKey.empty() && FileKey != K.KeyName) SaveUnder(Plugin, FileKey, K);
}

void TWrapperOptionsInterface::DeleteOptions() {
  TBaseAudioPlugin* P = GetPlugin();
  if (!P) return;
  const TPluginOptionKeys K = KeysOf(*P);
  if (K.KeyName.empty()) return;
  try {
    TRegistry Reg;
    Reg.DeleteKey(L"\\" + KeyPath(K.TypeFolder, K.KeyName));
    Reg.DeleteKey(L"\\" + KeyPath(K.VendorFolder, K.KeyName));
  } catch (const Exception&) {
  }
  P->SetProperties(ppOptionsStored, false);
}

// Works without an options object. A value of another registry type counts as not stored, and a
// failed read also gives -1, so a stored -1 looks the same to the caller.
int32_t TWrapperOptionsInterface::ReadStoredIntOption(int32_t OptionIndex, int32_t Kind, const String& Name,
                                                      const TGUID& ClassId) {
  if (OptionIndex < 0 || OptionIndex >= WrapperOptionCount || WrapperOptionTable[OptionIndex].Kind != okInteger)
    return -1;
  const TPluginOptionKeys K = PluginOptionKeys(Kind, Name, String(), ClassId);
  if (K.KeyName.empty()) return -1;
  try {
    TRegistry Reg(KEY_READ);
    const String Ident = AnsiToString(WrapperOptionTable[OptionIndex].Name);
    if (Reg.OpenKeyReadOnly(L"\\" + KeyPath(K.TypeFolder, K.KeyName)) && Reg.GetDataType(Ident) == rdInteger)
      return Reg.ReadInteger(Ident);
  } catch (const Exception&) {
  }
  return -1;
}

void LoadAutoSaveOptions() {
  // Set before the read, so a missing key, a value of another type or a caught exception leaves
  // the switch on.
  AutoSaveOptions = true;
  try {
    TRegistry Reg(KEY_READ);
    if (Reg.OpenKeyReadOnly(String(L"\\") + WrapperSettingsKey) && Reg.GetDataType(L"AutoSaveOptions") == rdInteger)
      AutoSaveOptions = Reg.ReadBool(L"AutoSaveOptions");
  } catch (const Exception&) {
  }
}

void SaveAutoSaveOptions() {
  try {
    TRegistry Reg;
    if (Reg.OpenKey(String(L"\\") + WrapperSettingsKey, true)) Reg.WriteBool(L"AutoSaveOptions", AutoSaveOptions);
  } catch (const Exception&) {
  }
}
