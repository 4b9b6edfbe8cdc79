// The objects that the VST 3 host hands to a plugin: the host context, the
// component and unit handlers, the parameter changes and event lists that cross
// into the audio thread, the state stream, and messages with their attribute
// lists. Each is reference counted (TVst3Object) and freed at count zero.
//
// The containers are arrays in insertion order with their capacity reserved up
// front, so that a plugin filling them on the audio thread rarely allocates; they
// take no locks (the plugin host's locks guard them). Platform-free.
#pragma once

#include <string>
#include <vector>

#include "Streams.h"
#include "Vst3Base.h"

// What the host objects ask of the plugin host that owns them (the VST 3 plugin
// host implements it). Calls arrive on the plugin's threads.
class TVST3HostOwner {
 public:
  // The host context's lookup: the owner's handlers by interface id, add-ref'd;
  // kNoInterface and null for any other id.
  virtual vst3::tresult QueryInterface(const vst3::TUID Iid, void** Obj) = 0;
  // The parameter index of an id, -1 when none.
  virtual int32_t FindParamIndex(vst3::ParamID Id) = 0;
  virtual bool CanAutomate(int32_t Index) = 0;
  // Tells the workstation of a value the plugin's controller changed.
  virtual void ParamValueChanged(int32_t Index, float Value) = 0;
  // Queues a change for the processor.
  virtual void QueueParamChange(vst3::ParamID Id, int32_t Index, int32_t Offset, double Value) = 0;
  virtual void UpdateInfo() = 0;
  virtual void NotifyIOChanged() = 0;
  // Reads the processor's latency again and tells the workstation.
  virtual void LatencyChanged() = 0;
  virtual void UpdateHost(int32_t What, bool Immediate) = 0;
  virtual void ReadProgramLists() = 0;

 protected:
  ~TVST3HostOwner() = default;
};

// The name the host context gives (empty unless the system sets one).
void SetVST3HostName(const String& Name);
String GetVST3HostName();

// The host context passed to initialize.
class TVST3HostInstance : public TVst3Object<vst3::IHostApplication> {
 public:
  explicit TVST3HostInstance(TVST3HostOwner* Owner) : FOwner(Owner) {}
  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override;
  vst3::tresult VST3CALL getName(vst3::TChar* Name) override;
  // Makes messages (IMessage); any other id gives null and kResultFalse.
  vst3::tresult VST3CALL createInstance(const vst3::TUID Cid, const vst3::TUID Iid, void** Obj) override;

 private:
  TVST3HostOwner* FOwner;
};

class TVST3ComponentHandler : public TVst3Object<vst3::IComponentHandler> {
 public:
  explicit TVST3ComponentHandler(TVST3HostOwner* Owner) : FOwner(Owner) {}
  // Until the plugin host has finished loading, edits and restarts change nothing.
  void SetReady(bool Ready) { FReady = Ready; }
  bool GetReady() const { return FReady; }

  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override;
  vst3::tresult VST3CALL beginEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult VST3CALL performEdit(vst3::ParamID Id, vst3::ParamValue Value) override;
  vst3::tresult VST3CALL endEdit(vst3::ParamID) override { return vst3::kResultOk; }
  vst3::tresult VST3CALL restartComponent(vst3::int32 Flags) override;

 private:
  TVST3HostOwner* FOwner;
  std::atomic<bool> FReady{false};
};

class TVST3UnitHandler : public TVst3Object<vst3::IUnitHandler> {
 public:
  explicit TVST3UnitHandler(TVST3HostOwner* Owner) : FOwner(Owner) {}
  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override;
  vst3::tresult VST3CALL notifyUnitSelection(vst3::UnitID) override { return vst3::kResultOk; }
  vst3::tresult VST3CALL notifyProgramListChange(vst3::ProgramListID, vst3::int32) override;

 private:
  TVST3HostOwner* FOwner;
};

// The points of one parameter in a block, ascending by sample offset (a point at an
// offset already present replaces its value), as the interface promises the plugin.
class TVST3ParamValueQueue : public TVst3Object<vst3::IParamValueQueue> {
 public:
  explicit TVST3ParamValueQueue(vst3::ParamID Id, size_t Capacity = 16);
  vst3::ParamID VST3CALL getParameterId() override { return FId; }
  vst3::int32 VST3CALL getPointCount() override { return static_cast<vst3::int32>(FPoints.size()); }
  vst3::tresult VST3CALL getPoint(vst3::int32 Index, vst3::int32* SampleOffset, vst3::ParamValue* Value) override;
  vst3::tresult VST3CALL addPoint(vst3::int32 SampleOffset, vst3::ParamValue Value, vst3::int32* Index) override;

 private:
  struct TPoint {
    vst3::int32 Offset;
    vst3::ParamValue Value;
  };
  vst3::ParamID FId;
  std::vector<TPoint> FPoints;
};

class TVST3ParameterChanges : public TVst3Object<vst3::IParameterChanges> {
 public:
  explicit TVST3ParameterChanges(size_t Capacity = 64) { FQueues.reserve(Capacity); }
  vst3::int32 VST3CALL getParameterCount() override { return static_cast<vst3::int32>(FQueues.size()); }
  // Not add-ref'd; null outside 0..count-1.
  vst3::IParamValueQueue* VST3CALL getParameterData(vst3::int32 Index) override;
  // The queue of the id, made when there is none yet.
  vst3::IParamValueQueue* VST3CALL addParameterData(const vst3::ParamID* Id, vst3::int32* Index) override;
  // Releases every queue (one that the plugin still holds lives on, unlinked).
  void Clear();

 protected:
  ~TVST3ParameterChanges() override { Clear(); }

 private:
  std::vector<TVST3ParamValueQueue*> FQueues;
};

class TVST3EventList : public TVst3Object<vst3::IEventList> {
 public:
  explicit TVST3EventList(size_t Capacity = 512) { FEvents.reserve(Capacity); }
  vst3::int32 VST3CALL getEventCount() override { return static_cast<vst3::int32>(FEvents.size()); }
  // Outside 0..count-1 the record is zeroed and the answer is kResultFalse.
  vst3::tresult VST3CALL getEvent(vst3::int32 Index, vst3::Event* E) override;
  vst3::tresult VST3CALL addEvent(vst3::Event* E) override;
  void Clear() { FEvents.clear(); }

 private:
  std::vector<vst3::Event> FEvents;
};

// A state stream in memory of its own, for getState and setState. It grows to
// MaxSize at most; negative byte counts are refused.
class TVST3BStream : public TVst3Object<vst3::IBStream> {
 public:
  static constexpr int64_t MaxSize = int64_t(256) << 20;
  vst3::tresult VST3CALL read(void* Buffer, vst3::int32 NumBytes, vst3::int32* NumBytesRead) override;
  vst3::tresult VST3CALL write(void* Buffer, vst3::int32 NumBytes, vst3::int32* NumBytesWritten) override;
  vst3::tresult VST3CALL seek(vst3::int64 Pos, vst3::int32 Mode, vst3::int64* Result) override;
  vst3::tresult VST3CALL tell(vst3::int64* Pos) override;
  TMemoryStream& Stream() { return FStream; }

 private:
  TMemoryStream FStream;
};

// Typed values by attribute id, in the order they were first set; setting an id
// again replaces its value, of whatever type it was.
class TVST3AttributeList : public TVst3Object<vst3::IAttributeList> {
 public:
  TVST3AttributeList() { FItems.reserve(8); }
  vst3::tresult VST3CALL setInt(vst3::AttrID Id, vst3::int64 Value) override;
  vst3::tresult VST3CALL getInt(vst3::AttrID Id, vst3::int64* Value) override;
  vst3::tresult VST3CALL setFloat(vst3::AttrID Id, double Value) override;
  vst3::tresult VST3CALL getFloat(vst3::AttrID Id, double* Value) override;
  vst3::tresult VST3CALL setString(vst3::AttrID Id, const vst3::TChar* Text) override;
  // Copies within SizeInBytes (whole characters) and zero-terminates.
  vst3::tresult VST3CALL getString(vst3::AttrID Id, vst3::TChar* Text, vst3::uint32 SizeInBytes) override;
  vst3::tresult VST3CALL setBinary(vst3::AttrID Id, const void* Data, vst3::uint32 SizeInBytes) override;
  // The list's own copy; it stays valid until the id is set again or the list goes.
  vst3::tresult VST3CALL getBinary(vst3::AttrID Id, const void** Data, vst3::uint32* SizeInBytes) override;

 private:
  enum TKind { akInt, akFloat, akString, akBinary };
  struct TItem {
    std::string Id;
    TKind Kind = akInt;
    vst3::int64 Int = 0;
    double Float = 0;
    std::u16string Text;
    std::vector<uint8_t> Binary;
  };
  // The item of the id, emptied and of the given kind; null for a null id.
  TItem* Put(vst3::AttrID Id, TKind Kind);
  const TItem* Find(vst3::AttrID Id, TKind Kind) const;
  template <class T>
  vst3::tresult Set(vst3::AttrID Id, TKind Kind, T TItem::*Field, T Value);
  template <class T>
  vst3::tresult Get(vst3::AttrID Id, TKind Kind, T TItem::*Field, T* Value) const;
  std::vector<TItem> FItems;
};

class TVST3Message : public TVst3Object<vst3::IMessage> {
 public:
  vst3::FIDString VST3CALL getMessageID() override { return FId.c_str(); }
  void VST3CALL setMessageID(vst3::FIDString Id) override { FId = Id ? Id : ""; }
  // Made on first use; the message keeps it (not add-ref'd for the caller).
  vst3::IAttributeList* VST3CALL getAttributes() override;

 protected:
  ~TVST3Message() override;

 private:
  std::string FId;
  TVST3AttributeList* FAttributes = nullptr;
};
