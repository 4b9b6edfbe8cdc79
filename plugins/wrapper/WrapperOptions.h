#pragma once
// The wrapper's options object: the per-plugin options of WrapperOptionTable.h as
// the wrapper applies them to the hosted plugin, and their storage in the registry
// under HKEY_CURRENT_USER\Software\Brightmoor\Shared\Plugins\Vexo wrapper\Plugins.
// The wrapper supplies what the options need of it through the abstract operations.
#include "AudioPlug.h"
#include "IniFiles.h"
#include "Registry.h"
#include "WrapperOptionTable.h"

class TWrapperOptionsInterface : public TObject {
public:
  explicit TWrapperOptionsInterface(uint8_t AFlags);
  ~TWrapperOptionsInterface() override;

  // Reads every applicable option (ports included) from Section, with the current
  // value as default, and marks the plugin's options as stored (plugin option 4).
  virtual void LoadFromIniFile(TCustomIniFile& Ini, const String& Section);
  // Writes "Name" and every applicable option into the open key of Registry.
  virtual void SaveToRegistry(TBaseAudioPlugin& Plugin, TRegistry& Registry);
  virtual TPluginOptionValues* CreateOptionValues() { return new TPluginOptionValues; }
  // The values' defaults; with a plugin its numbered options too.
  virtual void ResetOptions(bool Full);
  // Resets, then loads the options stored for the plugin (newest layout first).
  virtual void LoadOptions();
  virtual void FirstOption() { FIndex = 0; }
  // The record of the option at the iteration index, then the index advances.
  // An option that does not apply (or is a port option that is not wanted) gives
  // a record with an empty name. False once the index has passed the last option.
  virtual bool NextOption(TWrapperOptionRecord& Record, bool IncludePortOptions);
  virtual int32_t GetIntOption(TBaseAudioPlugin* Plugin, const AnsiString& Name);
  virtual bool GetBoolOption(TBaseAudioPlugin* Plugin, const AnsiString& Name);
  virtual void SetIntOption(const AnsiString& Name, int32_t Value);
  virtual void SetBoolOption(const AnsiString& Name, bool Value);

  virtual bool HasPlugin() = 0;
  virtual TBaseAudioPlugin* GetPlugin() = 0;
  virtual void LockProcessing() = 0;
  virtual void UnlockProcessing() = 0;
  virtual void PostToEditor(int32_t Code) = 0;
  virtual void SetUseFixedBuffers(bool Value) { FValues->Bool[woUseFixedBuffers] = Value; }
  virtual void SetFixedOptions(int32_t Value) { FValues->FixedOptions = Value; }
  virtual int32_t GetMIDIInPort() = 0;
  virtual int32_t GetMIDIOutPort() = 0;
  virtual void SetMIDIInPort(int32_t Port, bool Notify) = 0;
  virtual void SetMIDIOutPort(int32_t Port, bool Notify) = 0;
  virtual void SetPitchBendRange(int32_t Value) { FValues->PitchBendRange = ClampPitchBendRange(Value); }
  virtual void SetSendPBRange(bool Value) { FValues->Bool[woSendPBRange] = Value; }
  virtual void SetSendPolyAftertouch(bool Value) { FValues->Bool[woSendPolyAftertouch] = Value; }
  virtual void SetIsThreadSafe(bool Value, bool /*Notify*/) { FValues->Bool[woIsThreadSafe] = Value; }
  virtual void SetBridged(bool /*Value*/) {}
  virtual void SetBridgedExternalWindow(bool Value) { FValues->Bool[woBridgedExternalWindow] = Value; }
  virtual void StoreShellPluginList() = 0;
  virtual void SetDPIAware(bool Value) { FValues->Bool[woDPIAware] = Value; }

  // Whether an option applies to this plugin (its kind and capability flags).
  static bool Applies(int32_t Index, const TBaseAudioPlugin& Plugin);
  // The plugin's option names: its display name, else the name of its info record.
  static String PluginName(const TBaseAudioPlugin& Plugin);
  static TPluginOptionKeys KeysOf(TBaseAudioPlugin& Plugin);

  // Saves under the plugin's name and, when it differs, under its file name too.
  void SaveOptions(TBaseAudioPlugin& Plugin);
  void DeleteOptions();
  // A stored Integer option of a plugin not loaded yet; -1 when none is stored.
  static int32_t ReadStoredIntOption(int32_t OptionIndex, int32_t Kind, const String& Name, const TGUID& ClassId);
  void RecreateValues();

  TPluginOptionValues& Values() { return *FValues; }
  uint32_t GetPending() const { return FPending; }
  void MarkPending(uint32_t Bits) { FPending |= Bits; }

protected:
  void SaveUnder(TBaseAudioPlugin& Plugin, const String& KeyName, const TPluginOptionKeys& Keys);
  template <class F>
  static void ForEachApplicable(const TBaseAudioPlugin& Plugin, F&& Body);

  uint8_t FFlags;
  TPluginOptionValues* FValues;
  uint32_t FPending = 0;
  int32_t FIndex = 0;
  uint8_t FFlags2 = 31;
};

// The plugin's numbered option that holds an option, -1 when the values record does.
int32_t PluginOptionOf(int32_t OptionIndex);
inline constexpr int32_t ppOptionsStored = 4;

// The process-wide "AutoSaveOptions" switch: read at the wrapper's first start
// (default on), written back at its last stop.
extern bool AutoSaveOptions;
void LoadAutoSaveOptions();
void SaveAutoSaveOptions();
