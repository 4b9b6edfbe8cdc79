/*
 * Implements the objects through which a VST 3 plugin sees its host. The host context and the
 * handlers forward interface queries, parameter edits, restart requests and program list changes
 * to their owner. The other classes are containers that carry parameter points, events, state
 * bytes and message attributes between the two sides. Queues and attribute lists stay owned by the
 * object that made them and are handed out without an extra reference. The host name is shared by
 * all instances and guarded by a mutex.
 */
#include "VST3HostObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace vst3;

namespace {

std::mutex HostNameLock;
String HostName;

}  // namespace

void SetVST3HostName(const String& Name) {
  std::lock_guard<std::mutex> Guard(HostNameLock);
  HostName = Name;
}

String GetVST3HostName() {
  std::lock_guard<std::mutex> Guard(HostNameLock);
  // The result is copied before the guard unlocks, so a later SetVST3HostName can't change the
  // caller's string.
  return HostName;
}

// --- host context and handlers ---------------------------------------------------

tresult VST3CALL TVST3HostInstance::queryInterface(const TUID Iid, void** Obj) {
  if (!Obj) return kInvalidArgument;
  return FOwner->QueryInterface(Iid, Obj);
}

tresult VST3CALL TVST3HostInstance::getName(TChar* Name) {
  if (!Name) return kInvalidArgument;
  // Name must have room for 128 characters, the terminator included.
  Vst3CopyText(GetVST3HostName(), Name, 128);
  return kResultOk;
}

tresult VST3CALL TVST3HostInstance::createInstance(const TUID, const TUID Iid, void** Obj) {
  if (!Obj) return kInvalidArgument;
  *Obj = nullptr;
  // Messages are all that can be made here; the class id is ignored and the interface id alone
  // decides.
  if (!SameIID(Iid, IMessage::iid)) return kResultFalse;
  TVST3Message* Message = new TVST3Message;
  const tresult Result = Message->queryInterface(Iid, Obj);
  // The query took a reference for the caller, so the creator's is dropped. If the query failed,
  // this release destroys the message.
  Message->release();
  return Result;
}

tresult VST3CALL TVST3ComponentHandler::queryInterface(const TUID Iid, void** Obj) {
  if (!Obj) return kInvalidArgument;
  return FOwner->QueryInterface(Iid, Obj);
}

tresult VST3CALL TVST3ComponentHandler::performEdit(ParamID Id, ParamValue Value) {
  // Until the handler is ready, edits are accepted but dropped, so the plugin sees no error.
  if (!FReady) return kResultOk;
  const int32_t Index = FOwner->FindParamIndex(Id);
  // Unknown or non-automatable parameters are not reported as changed, yet they are still queued
  // below. The report is narrowed to float, while the queue call receives the double.
  if (Index >= 0 && FOwner->CanAutomate(Index)) FOwner->ParamValueChanged(Index, static_cast<float>(Value));
  // The processor learns of the controller's change too.
  FOwner->QueueParamChange(Id, Index, 0, Value);
  return kResultOk;
}

tresult VST3CALL TVST3ComponentHandler::restartComponent(int32 Flags) {
  if (!FReady) return kResultOk;
  // The info is refreshed before the notifications, so that they go out after the update. The mask
  // names kReloadComponent itself because the flags are widened only afterwards. A lone
  // kLatencyChanged skips this step and leads to LatencyChanged alone.
  if (Flags & (kReloadComponent | kIoChanged | kParamValuesChanged | kParamTitlesChanged)) FOwner->UpdateInfo();
  // A reload changes everything the steps below look at.
  if (Flags & kReloadComponent) Flags |= kIoChanged | kParamValuesChanged | kLatencyChanged | kParamTitlesChanged;
  if (Flags & kIoChanged) FOwner->NotifyIOChanged();
  if (Flags & kLatencyChanged) FOwner->LatencyChanged();
  // Names changed.
  if (Flags & (kParamValuesChanged | kParamTitlesChanged)) FOwner->UpdateHost(2, true);
  return kResultOk;
}

tresult VST3CALL TVST3UnitHandler::queryInterface(const TUID Iid, void** Obj) {
  if (!Obj) return kInvalidArgument;
  return FOwner->QueryInterface(Iid, Obj);
}

tresult VST3CALL TVST3UnitHandler::notifyProgramListChange(ProgramListID, int32) {
  // The arguments are not used: the program lists are read again whichever one changed.
  FOwner->ReadProgramLists();
  return kResultOk;
}

// --- parameter changes -------------------------------------------------------------

TVST3ParamValueQueue::TVST3ParamValueQueue(ParamID Id, size_t Capacity) : FId(Id) { FPoints.reserve(Capacity); }

tresult VST3CALL TVST3ParamValueQueue::getPoint(int32 Index, int32* SampleOffset, ParamValue* Value) {
  // A refused index leaves both outputs untouched. Each output may be null when the caller doesn't
  // want it.
  if (Index < 0 || Index >= getPointCount()) return kResultFalse;
  if (SampleOffset) *SampleOffset = FPoints[Index].Offset;
  if (Value) *Value = FPoints[Index].Value;
  return kResultOk;
}

tresult VST3CALL TVST3ParamValueQueue::addPoint(int32 SampleOffset, ParamValue Value, int32* Index) {
  // The points stay sorted by offset with one point per offset. With points at 0 and 64, adding 32
  // inserts at index 1, while adding 64 again replaces that point's value. An insertion moves the
  // later points up, so indices given out before may no longer fit.
  auto At = std::lower_bound(FPoints.begin(), FPoints.end(), SampleOffset,
                             [](const TPoint& P, int32 Offset) { return P.Offset < Offset; });
  if (At != FPoints.end() && At->Offset == SampleOffset)
    At->Value = Value;
  else
    At = FPoints.insert(At, TPoint{SampleOffset, Value});
  if (Index) *Index = static_cast<int32>(At - FPoints.begin());
  return kResultOk;
}

IParamValueQueue* VST3CALL TVST3ParameterChanges::getParameterData(int32 Index) {
  if (Index < 0 || Index >= getParameterCount()) return nullptr;
  // The queue remains the list's; a caller that needs it beyond Clear must take its own reference.
  return FQueues[Index];
}

IParamValueQueue* VST3CALL TVST3ParameterChanges::addParameterData(const ParamID* Id, int32* Index) {
  if (!Id) return nullptr;
  // There is one queue per parameter: a second request for the same id returns the existing queue
  // and its index.
  auto At = std::find_if(FQueues.begin(), FQueues.end(), [&](TVST3ParamValueQueue* Q) {
    return Q->getParameterId() == *Id;
  });
  if (At == FQueues.end()) {
    FQueues.push_back(new TVST3ParamValueQueue(*Id));
    // push_back may move the storage, which would leave the old iterator invalid, so it is taken
    // anew.
    At = FQueues.end() - 1;
  }
  if (Index) *Index = static_cast<int32>(At - FQueues.begin());
  return *At;
}

void TVST3ParameterChanges::Clear() {
  // This gives back the reference that each queue was created with.
  for (TVST3ParamValueQueue* Queue : FQueues) Queue->release();
  FQueues.clear();
}

// --- events ----------------------------------------------------------------------

tresult VST3CALL TVST3EventList::getEvent(int32 Index, Event* E) {
  if (!E) return kInvalidArgument;
  if (Index < 0 || Index >= getEventCount()) {
    // The event is zeroed so that a plugin that ignores the result doesn't read leftovers.
    std::memset(E, 0, sizeof(Event));
    return kResultFalse;
  }
  *E = FEvents[Index];
  return kResultOk;
}

tresult VST3CALL TVST3EventList::addEvent(Event* E) {
  if (!E) return kInvalidArgument;
  // Events keep the order in which they were added; they are not sorted by time. The copy is
  // shallow, so data that an event points to must outlive its use in the list.
  FEvents.push_back(*E);
  return kResultOk;
}

// --- state stream ------------------------------------------------------------------

tresult VST3CALL TVST3BStream::read(void* Buffer, int32 NumBytes, int32* NumBytesRead) {
  // The count is zeroed first, so that a refused call reports no bytes.
  if (NumBytesRead) *NumBytesRead = 0;
  if (NumBytes < 0 || (!Buffer && NumBytes > 0)) return kInvalidArgument;
  const int32 Done = FStream.Read(Buffer, NumBytes);
  // A short read also returns kResultOk, so a caller has to look at this count to notice it.
  if (NumBytesRead) *NumBytesRead = Done;
  return kResultOk;
}

tresult VST3CALL TVST3BStream::write(void* Buffer, int32 NumBytes, int32* NumBytesWritten) {
  if (NumBytesWritten) *NumBytesWritten = 0;
  if (NumBytes < 0 || (!Buffer && NumBytes > 0)) return kInvalidArgument;
  // Subtracting from MaxSize avoids a sum that could overflow. If MaxSize were 1000, a write of
  // 100 bytes would pass at position 900 and be refused at 901.
  if (FStream.GetPosition() > MaxSize - NumBytes) return kOutOfMemory;
  // No exception may cross the plugin interface, so a failure to grow the stream becomes a result
  // code.
  try {
    const int32 Done = FStream.Write(Buffer, NumBytes);
    if (NumBytesWritten) *NumBytesWritten = Done;
  } catch (...) {
    return kOutOfMemory;
  }
  return kResultOk;
}

tresult VST3CALL TVST3BStream::seek(int64 Pos, int32 Mode, int64* Result) {
  if (Mode < kIBSeekSet || Mode > kIBSeekEnd) return kInvalidArgument;
  try {
    // The cast relies on TSeekOrigin having the same numbering as the kIBSeek modes; the check
    // above admits no mode outside their range.
    const int64 At = FStream.Seek(Pos, static_cast<TSeekOrigin>(Mode));
    if (Result) *Result = At;
  } catch (...) {
    // A position before the start: the stream stays where it was.
    if (Result) *Result = FStream.GetPosition();
    return kInvalidArgument;
  }
  return kResultOk;
}

tresult VST3CALL TVST3BStream::tell(int64* Pos) {
  if (!Pos) return kInvalidArgument;
  *Pos = FStream.GetPosition();
  return kResultOk;
}

// --- messages ----------------------------------------------------------------------

TVST3AttributeList::TItem* TVST3AttributeList::Put(AttrID Id, TKind Kind) {
  if (!Id) return nullptr;
  // The search goes by id alone, so an id has one value of one kind. The item is reset below
  // before it is filled: an integer stored again as a string leaves no old number behind.
  auto At = std::find_if(FItems.begin(), FItems.end(), [&](const TItem& I) { return I.Id == Id; });
  if (At == FItems.end()) At = FItems.insert(FItems.end(), TItem{});
  *At = TItem{};
  At->Id = Id;
  At->Kind = Kind;
  return &*At;
}

const TVST3AttributeList::TItem* TVST3AttributeList::Find(AttrID Id, TKind Kind) const {
  if (!Id) return nullptr;
  for (const TItem& I : FItems)
    if (I.Id == Id) return I.Kind == Kind ? &I : nullptr;
  return nullptr;
}

// Field selects the member of TItem that holds the value, so one body serves both integers and
// floats. Kind must match that member, because Get finds the item by it.
template <class T>
tresult TVST3AttributeList::Set(AttrID Id, TKind Kind, T TItem::*Field, T Value) {
  TItem* I = Put(Id, Kind);
  if (!I) return kInvalidArgument;
  I->*Field = Value;
  return kResultOk;
}

template <class T>
tresult TVST3AttributeList::Get(AttrID Id, TKind Kind, T TItem::*Field, T* Value) const {
  const TItem* I = Find(Id, Kind);
  // A missing id or another kind leaves the caller's value as it was.
  if (!I || !Value) return kResultFalse;
  *Value = I->*Field;
  return kResultOk;
}

tresult VST3CALL TVST3AttributeList::setInt(AttrID Id, int64 Value) { return Set(Id, akInt, &TItem::Int, Value); }
tresult VST3CALL TVST3AttributeList::getInt(AttrID Id, int64* Value) { return Get(Id, akInt, &TItem::Int, Value); }
tresult VST3CALL TVST3AttributeList::setFloat(AttrID Id, double Value) { return Set(Id, akFloat, &TItem::Float, Value); }
tresult VST3CALL TVST3AttributeList::getFloat(AttrID Id, double* Value) { return Get(Id, akFloat, &TItem::Float, Value); }

tresult VST3CALL TVST3AttributeList::setString(AttrID Id, const TChar* Text) {
  // The text is checked before Put, which would already have wiped the value stored under this id.
  if (!Text) return kInvalidArgument;
  TItem* I = Put(Id, akString);
  if (!I) return kInvalidArgument;
  I->Text = Text;
  return kResultOk;
}

tresult VST3CALL TVST3AttributeList::getString(AttrID Id, TChar* Text, uint32 SizeInBytes) {
  const TItem* I = Find(Id, akString);
  // The size comes in bytes and one character is kept for the terminator: 16 bytes with 2-byte
  // characters hold 7 characters of text. Longer text is cut and still gives kResultOk. A room of
  // 0 is refused below, since Room - 1 would wrap around.
  const size_t Room = SizeInBytes / sizeof(TChar);
  if (!I || !Text || Room == 0) return kResultFalse;
  const size_t N = std::min(I->Text.size(), Room - 1);
  std::memcpy(Text, I->Text.data(), N * sizeof(TChar));
  Text[N] = 0;
  return kResultOk;
}

tresult VST3CALL TVST3AttributeList::setBinary(AttrID Id, const void* Data, uint32 SizeInBytes) {
  if (!Data && SizeInBytes > 0) return kInvalidArgument;
  TItem* I = Put(Id, akBinary);
  if (!I) return kInvalidArgument;
  const auto* Bytes = static_cast<const uint8_t*>(Data);
  // The bytes are copied, so the caller may free its buffer afterwards. A size of 0 stores an
  // empty value, even with null Data.
  I->Binary.assign(Bytes, Bytes + SizeInBytes);
  return kResultOk;
}

tresult VST3CALL TVST3AttributeList::getBinary(AttrID Id, const void** Data, uint32* SizeInBytes) {
  // The caller gets a pointer to the stored bytes, not a copy; it must not be used after the same
  // id is set again or the list is gone.
  const TItem* I = Find(Id, akBinary);
  if (!I || !Data || !SizeInBytes) return kResultFalse;
  *Data = I->Binary.data();
  *SizeInBytes = static_cast<uint32>(I->Binary.size());
  return kResultOk;
}

IAttributeList* VST3CALL TVST3Message::getAttributes() {
  // The list is made at the first request and the same one is returned from then on, so a message
  // without attributes never creates it.
  if (!FAttributes) FAttributes = new TVST3AttributeList;
  return FAttributes;
}

TVST3Message::~TVST3Message() {
  // Only the message's own reference goes; a receiver that took another keeps the list alive.
  if (FAttributes) FAttributes->release();
}
