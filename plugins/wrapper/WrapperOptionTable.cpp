/*
 * Holds the option table and moves option values between a TPluginOptionValues record and named
 * storage. ReadFrom and WriteTo walk the table by index, taking the name and kind from it: Boolean
 * values sit in the Bool array under that same index, while integers go through Integer and
 * SetInteger to their own fields. The last functions derive the registry names for a plugin's
 * options from its kind, name, vendor and class id.
 */
#include "WrapperOptionTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr TWrapperOptionRecord Option(const char* Name, uint8_t Kind, uint8_t Port = 0) {
  TWrapperOptionRecord R{};
  // Copies at most 63 characters, so the zeroed record always keeps a terminator in Name.
  for (size_t i = 0; Name[i] && i < sizeof R.Name - 1; ++i) R.Name[i] = Name[i];
  R.Kind = Kind;
  R.PortOption = Port;
  return R;
}

}  // namespace

// The order must match the wo indexes in the header, because entries are looked up by position.
// The names are what readers and writers receive, so renaming one loses the values stored under
// the old name.
const std::array<TWrapperOptionRecord, WrapperOptionCount> WrapperOptionTable = {
    Option("SendPBRange", okBoolean),
    Option("PitchBendRange", okInteger),
    Option("UseFixedBuffers", okBoolean),
    Option("SendNoteOffVelocity", okBoolean),
    Option("Allow param changes", okBoolean),
    Option("IsThreadSafe", okBoolean),
    Option("RenderingModeNotify", okBoolean),
    Option("AllowProgramEditing", okBoolean),
    Option("SendLoopPosition", okBoolean),
    Option("UseBigBuffers", okBoolean),
    Option("ProcessInactiveOutputs", okBoolean),
    Option("CheckProgramOnDisplayChange", okBoolean),
    Option("InvalidateEditor", okBoolean),
    Option("NoKeyboardFocus", okBoolean),
    Option("MIDIInPort", okInteger, 1),
    Option("MIDIOutPort", okInteger, 1),
    Option("FixedOptions", okInteger),
    Option("NoSecureCPUInCallback", okBoolean),
    Option("SendPolyAftertouch", okBoolean),
    Option("DPIAware", okBoolean),
    Option("MidiEventBusIndex", okInteger, 1),
    Option("CompatibleNoteVelocity", okBoolean),
    Option("BridgedExternalWindow", okBoolean),
    Option("DefaultBitSize", okInteger),
};

int32_t FindWrapperOption(const AnsiString& Name) {
  for (int32_t i = 0; i < WrapperOptionCount; ++i)
    if (Name == WrapperOptionTable[i].Name) return i;
  return -1;
}

// Sizes other than 32 and 64 collapse to 0: SetInteger with 16 stores code 0, and Integer then
// returns 0.
uint8_t BitSizeToCode(int32_t Bits) { return Bits == 32 ? 2 : Bits == 64 ? 3 : 0; }
int32_t CodeToBitSize(uint8_t Code) { return Code == 2 ? 32 : Code == 3 ? 64 : 0; }

int32_t ClampPitchBendRange(int32_t Value) { return std::clamp(Value, 1, 48); }

void TPluginOptionValues::Reset() {
  // Clears the whole array first, including the slots of integer options, which are otherwise
  // unused; then the six options listed are switched on.
  std::fill(std::begin(Bool), std::end(Bool), false);
  for (int32_t i : {woSendNoteOffVelocity, woAllowParamChanges, woAllowProgramEditing, woProcessInactiveOutputs,
                    woCheckProgramOnDisplayChange, woInvalidateEditor})
    Bool[i] = true;
  PitchBendRange = 12;
  FixedOptions = 0;
  MIDIInPort = MIDIOutPort = -1;
  MidiEventBusIndex = 0;
  DefaultBitSizeCode = 0;
}

int32_t TPluginOptionValues::Integer(int32_t Index) const {
  switch (Index) {
    case woPitchBendRange: return PitchBendRange;
    case woMIDIInPort: return MIDIInPort;
    case woMIDIOutPort: return MIDIOutPort;
    case woFixedOptions: return FixedOptions;
    case woMidiEventBusIndex: return MidiEventBusIndex;
    case woDefaultBitSize: return CodeToBitSize(DefaultBitSizeCode);
    default: return 0;
  }
}

void TPluginOptionValues::SetInteger(int32_t Index, int32_t Value) {
  switch (Index) {
    case woPitchBendRange: PitchBendRange = Value; break;
    case woMIDIInPort: MIDIInPort = Value; break;
    case woMIDIOutPort: MIDIOutPort = Value; break;
    case woFixedOptions: FixedOptions = Value; break;
    case woMidiEventBusIndex: MidiEventBusIndex = Value; break;
    case woDefaultBitSize: DefaultBitSizeCode = BitSizeToCode(Value); break;
    default: break;
  }
}

// The current value is passed as the default, so an option that the reader lacks can keep what the
// record already holds. Call Reset first when old values must not carry over.
void TPluginOptionValues::ReadFrom(TOptionValueReader& Reader) {
  for (int32_t i = 0; i < WrapperOptionCount; ++i) {
    const TWrapperOptionRecord& R = WrapperOptionTable[i];
    if (R.Kind == okBoolean)
      Bool[i] = Reader.ReadBool(R.Name, Bool[i]);
    else
      SetInteger(i, Reader.ReadInteger(R.Name, Integer(i)));
  }
}

void TPluginOptionValues::WriteTo(TOptionValueWriter& Writer, int32_t Version) const {
  // woDefaultBitSize is the last index, 23, so the loop ends at 22 and that option is not written,
  // although ReadFrom asks for it.
  for (int32_t i = 0; i < woDefaultBitSize; ++i) {
    // Written by version 7 on only.
    const bool Late = i == woIsThreadSafe || i == woSendLoopPosition ||
                      (i >= woCheckProgramOnDisplayChange && i <= woNoKeyboardFocus);
    // Late options are left out entirely, not written as false: version 6 gets 18 entries, version
    // 7 gets 23.
    if (Late && Version < 7) continue;
    const TWrapperOptionRecord& R = WrapperOptionTable[i];
    if (R.Kind == okBoolean)
      Writer.WriteBool(R.Name, Bool[i]);
    else
      Writer.WriteInteger(R.Name, Integer(i));
  }
}

String RegistrySafeKeyName(const String& Name) {
  String R;
  for (wchar_t C : Name) {
    // Control characters are dropped but separators are replaced, so "A/B" followed by a tab and
    // "C" becomes "A_BC". Different names can therefore end up as the same key name.
    if (C < 32) continue;
    R += (C == L'\\' || C == L'/') ? L'_' : C;
  }
  if (R.size() > 255) R.resize(255);
  return R;
}

TPluginOptionKeys PluginOptionKeys(int32_t Kind, const String& Name, const String& Vendor, const TGUID& ClassId) {
  TPluginOptionKeys K;
  const String SafeVendor = RegistrySafeKeyName(Vendor);
  // Tested after cleaning, so a vendor made up only of control characters also gets the fallback
  // folder.
  const String VendorFolder = SafeVendor.empty() ? String(L"Unknown vendor") : SafeVendor;
  switch (Kind) {
    case pkVstEffect:
    case pkVstGenerator:
      K = {RegistrySafeKeyName(Name), L"VST", VendorFolder};
      break;
    case pkDxEffect:
    case pkDxGenerator:
      // DirectX and VST3 plugins are keyed by class id, so a changed display name still finds the
      // same options; VST plugins are keyed by their cleaned name.
      K = {GuidToString(ClassId), L"DirectX", L"DirectX"};
      break;
    case pkVst3Effect:
    case pkVst3Generator:
      K = {GuidToString(ClassId), L"VST3", VendorFolder};
      break;
    // An unknown kind leaves all three strings empty.
    default:
      break;
  }
  return K;
}
