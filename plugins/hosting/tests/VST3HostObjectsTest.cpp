// The host-side objects, called as a module calls them: through raw vtable slots.
#include "VST3HostObjects.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Vst3TestSupport.h"

using namespace vst3;

namespace {

// Records what the handlers ask of their plugin host.
class TRecordingOwner : public TVST3HostOwner {
 public:
  // Hands out Handler with a reference added, which the caller has to release. Other interfaces
  // get a null pointer along with the error, so no stale pointer is left behind.
  tresult QueryInterface(const TUID Iid, void** Obj) override {
    if (Handler && SameIID(Iid, IComponentHandler::iid)) {
      Handler->addRef();
      *Obj = Handler;
      return kResultOk;
    }
    *Obj = nullptr;
    return kNoInterface;
  }
  // Only id 7 is known, and its index 3 differs from the id, so code that mixed up the two would
  // show in the log.
  int32_t FindParamIndex(ParamID Id) override { return Id == 7 ? 3 : -1; }
  bool CanAutomate(int32_t) override { return Automate; }
  // std::to_string prints six decimals, which is why the expected logs read 0.500000.
  void ParamValueChanged(int32_t Index, float Value) override { Log += "changed " + std::to_string(Index) + "=" + std::to_string(Value) + ";"; }
  void QueueParamChange(ParamID Id, int32_t Index, int32_t Offset, double Value) override {
    Log += "queue " + std::to_string(Id) + "," + std::to_string(Index) + "," + std::to_string(Offset) + "," +
           std::to_string(Value) + ";";
  }
  void UpdateInfo() override { Log += "info;"; }
  void NotifyIOChanged() override { Log += "io;"; }
  void LatencyChanged() override { Log += "latency;"; }
  // An exclamation mark records that the update was asked for as immediate.
  void UpdateHost(int32_t What, bool Immediate) override { Log += "host " + std::to_string(What) + (Immediate ? "!" : "") + ";"; }
  void ReadProgramLists() override { Log += "programs;"; }

  // Borrowed without a reference: the test that sets it also releases the handler.
  IComponentHandler* Handler = nullptr;
  bool Automate = true;
  // Entries are appended in call order, so comparing the whole string checks the order of the
  // calls as well as their arguments.
  std::string Log;
};

class VST3HostObjects : public testing::Test {
 protected:
  // The count is taken as a baseline because objects may be alive before the test starts.
  void SetUp() override { Live = Vst3LiveObjects(); }
  // Every object a test made is freed by then, exactly once.
  void TearDown() override { EXPECT_EQ(Vst3LiveObjects(), Live); }
  int32_t Live = 0;
  // Handlers and the host context get a pointer to this object, so tests release them before the
  // fixture goes away.
  TRecordingOwner Owner;
};

TEST_F(VST3HostObjects, CountsStartAtOneAndFreeAtZero) {
  auto* Stream = new TVST3BStream;
  EXPECT_EQ(Vst3LiveObjects(), Live + 1);
  // Both slots return the count after the change. The release that returns 0 has freed the object,
  // so the pointer must not be used after it.
  EXPECT_EQ(AddRefSlot(Stream), 2u);
  EXPECT_EQ(ReleaseSlot(Stream), 1u);
  EXPECT_EQ(Vst3LiveObjects(), Live + 1);
  EXPECT_EQ(ReleaseSlot(Stream), 0u);
}

TEST_F(VST3HostObjects, UnknownInterfaceIsRefusedWithNoInterfaceAndNull) {
  auto* Changes = new TVST3ParameterChanges;
  // Starting from a pointer that is not null makes it visible that the refused query really writes
  // null.
  void* Obj = &Owner;
  EXPECT_EQ(QuerySlot(Changes, IBStream::iid, &Obj), kNoInterface);
  EXPECT_EQ(Obj, nullptr);
  ASSERT_EQ(QuerySlot(Changes, IParameterChanges::iid, &Obj), kResultOk);
  EXPECT_EQ(Obj, static_cast<IParameterChanges*>(Changes));
  ASSERT_EQ(QuerySlot(Changes, FUnknown::iid, &Obj), kResultOk);
  // The two successful queries each added a reference to the one from new, making three; the
  // refused one added none. The releases therefore count down 2, 1, 0.
  EXPECT_EQ(ReleaseSlot(Changes), 2u);
  EXPECT_EQ(ReleaseSlot(Changes), 1u);
  EXPECT_EQ(ReleaseSlot(Changes), 0u);
}

TEST_F(VST3HostObjects, HostContextAsksItsOwnerAndMakesOnlyMessages) {
  auto* Handler = new TVST3ComponentHandler(&Owner);
  Owner.Handler = Handler;
  auto* Host = new TVST3HostInstance(&Owner);
  void* Obj = nullptr;
  // The host context does not implement this interface itself: the query ends up in the owner's
  // QueryInterface, which returns the handler with a reference added. The release below gives that
  // one back.
  EXPECT_EQ(QuerySlot(Host, IComponentHandler::iid, &Obj), kResultOk);
  EXPECT_EQ(Obj, static_cast<IComponentHandler*>(Handler));
  ReleaseSlot(Obj);
  EXPECT_EQ(QuerySlot(Host, IUnitHandler::iid, &Obj), kNoInterface);
  EXPECT_EQ(Obj, nullptr);

  SetVST3HostName(L"Loomwave");
  String128 Name;
  // With every byte set beforehand, the terminator can only come from the call itself.
  std::memset(Name, 0xFF, sizeof Name);
  // Slots 0 to 2 of every interface are queryInterface, addRef and release, so an interface's own
  // methods start at slot 3. Here 3 is getName and 4 is createInstance.
  EXPECT_EQ(CallSlot<tresult>(Host, 3, static_cast<TChar*>(Name)), kResultOk);
  EXPECT_EQ(Vst3FieldText(Name, 128), L"Loomwave");
  // The name is set by a free function and not on one host object, so the test does not leave its
  // own behind for later ones.
  SetVST3HostName(L"");

  Obj = &Owner;
  // The class asked for can be made, but not with this interface: the call must fail and clear the
  // pointer.
  EXPECT_EQ(CallSlot<tresult>(Host, 4, IMessage::iid.Bytes, IBStream::iid.Bytes, &Obj), kResultFalse);
  EXPECT_EQ(Obj, nullptr);
  ASSERT_EQ(CallSlot<tresult>(Host, 4, IMessage::iid.Bytes, IMessage::iid.Bytes, &Obj), kResultOk);
  auto* Message = static_cast<IMessage*>(Obj);
  CallSlot<void>(Message, 4, "ping");
  EXPECT_STREQ(CallSlot<FIDString>(Message, 3), "ping");
  IAttributeList* Attributes = CallSlot<IAttributeList*>(Message, 5);
  ASSERT_NE(Attributes, nullptr);
  // The message keeps one attribute list and returns it on each call. The caller gets no reference
  // to release, and the list goes away with the message, which the live count in TearDown
  // confirms.
  EXPECT_EQ(CallSlot<IAttributeList*>(Message, 5), Attributes);
  EXPECT_EQ(CallSlot<tresult>(Attributes, 3, "n", int64(5)), kResultOk);
  EXPECT_EQ(ReleaseSlot(Message), 0u);

  ReleaseSlot(Host);
  ReleaseSlot(Handler);
}

TEST_F(VST3HostObjects, ComponentHandlerCallsItsOwnerOnlyOnceReady) {
  struct TCase {
    const char* What;
    bool Automate;
    int32 Flags;  // -1: performEdit (7, 0.5) instead of a restart
    const char* Log;
  };
  // An edit looks up id 7 as index 3, reports the change only if the parameter can be automated,
  // and queues it for the processor in either case. Restart flags turn into a fixed sequence of
  // owner calls; a full reload asks for everything and updates the host immediately.
  const TCase Cases[] = {
      {"edit of a known parameter", true, -1, "changed 3=0.500000;queue 7,3,0,0.500000;"},
      {"edit the workstation may not automate", false, -1, "queue 7,3,0,0.500000;"},
      {"reload", true, kReloadComponent, "info;io;latency;host 2!;"},
      {"io", true, kIoChanged, "info;io;"},
      {"latency", true, kLatencyChanged, "latency;"},
      {"values", true, kParamValuesChanged, "info;host 2!;"},
      {"titles", true, kParamTitlesChanged, "info;host 2!;"},
      {"others are ignored", true, kMidiCCAssignmentChanged | kRoutingInfoChanged, ""},
  };
  for (const TCase& C : Cases) {
    auto* Handler = new TVST3ComponentHandler(&Owner);
    Owner.Automate = C.Automate;
    for (const bool Ready : {false, true}) {
      // Clearing comes before SetReady, so a call held back in the first pass and replayed on
      // becoming ready would show up as an extra entry.
      Owner.Log.clear();
      Handler->SetReady(Ready);
      if (C.Flags < 0)
        EXPECT_EQ(CallSlot<tresult>(Handler, 4, ParamID(7), 0.5), kResultOk);
      else
        EXPECT_EQ(CallSlot<tresult>(Handler, 6, C.Flags), kResultOk);
      // Before the handler is ready the call still returns kResultOk, but the owner hears nothing
      // of it.
      EXPECT_EQ(Owner.Log, Ready ? C.Log : "") << C.What << (Ready ? "" : " before ready");
    }
    EXPECT_EQ(CallSlot<tresult>(Handler, 3, ParamID(7)), kResultOk);
    EXPECT_EQ(CallSlot<tresult>(Handler, 5, ParamID(7)), kResultOk);
    ReleaseSlot(Handler);
  }
  Owner.Log.clear();
  auto* Units = new TVST3UnitHandler(&Owner);
  // Selecting a unit is accepted without telling the owner; only the changed program list in the
  // next call makes it read the lists again.
  EXPECT_EQ(CallSlot<tresult>(Units, 3, UnitID(1)), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Units, 4, ProgramListID(1), int32(0)), kResultOk);
  EXPECT_EQ(Owner.Log, "programs;");
  ReleaseSlot(Units);
}

TEST_F(VST3HostObjects, ParameterChangesKeepOneQueuePerIdAndPointsAscending) {
  auto* Changes = new TVST3ParameterChanges;
  const ParamID A = 10, B = 20;
  int32 Index = -1;
  auto* QA = CallSlot<IParamValueQueue*>(Changes, 5, &A, &Index);
  EXPECT_EQ(Index, 0);
  auto* QB = CallSlot<IParamValueQueue*>(Changes, 5, &B, &Index);
  EXPECT_EQ(Index, 1);
  // Adding a known id returns the existing queue and its index, so the count stays at 2 after
  // three calls.
  EXPECT_EQ(CallSlot<IParamValueQueue*>(Changes, 5, &A, &Index), QA);
  EXPECT_EQ(Index, 0);
  EXPECT_EQ(CallSlot<int32>(Changes, 3), 2);
  EXPECT_EQ(CallSlot<IParamValueQueue*>(Changes, 4, int32(1)), QB);
  EXPECT_EQ(CallSlot<IParamValueQueue*>(Changes, 4, int32(2)), nullptr);
  EXPECT_EQ(CallSlot<IParamValueQueue*>(Changes, 4, int32(-1)), nullptr);
  EXPECT_EQ(CallSlot<ParamID>(QB, 3), B);

  // Offsets 64, 0, 32, 64 again: three points, ascending, the second 64 replacing.
  const std::pair<int32, double> Adds[] = {{64, 0.1}, {0, 0.2}, {32, 0.3}, {64, 0.4}};
  // These are the positions after each insertion: 64 goes in at 0, offset 0 pushes in before it at
  // 0, 32 lands between them at 1, and the second 64 finds its predecessor at 2.
  const int32 Expected[] = {0, 0, 1, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(CallSlot<tresult>(QA, 6, Adds[i].first, Adds[i].second, &Index), kResultOk);
    EXPECT_EQ(Index, Expected[i]) << i;
  }
  ASSERT_EQ(CallSlot<int32>(QA, 4), 3);
  const std::pair<int32, double> Points[] = {{0, 0.2}, {32, 0.3}, {64, 0.4}};
  for (int32 i = 0; i < 3; ++i) {
    int32 Offset = -1;
    double Value = -1;
    EXPECT_EQ(CallSlot<tresult>(QA, 5, i, &Offset, &Value), kResultOk);
    EXPECT_EQ(std::pair(Offset, Value), Points[i]) << i;
  }
  // Index 3 is one past the last point and is refused, here with a null value pointer.
  EXPECT_EQ(CallSlot<tresult>(QA, 5, int32(3), &Index, static_cast<double*>(nullptr)), kResultFalse);

  // A queue the plugin still holds outlives the clear.
  AddRefSlot(QB);
  Changes->Clear();
  EXPECT_EQ(CallSlot<int32>(Changes, 3), 0);
  EXPECT_EQ(CallSlot<ParamID>(QB, 3), B);
  // Clear gave up the list's own reference, so the one added above is the last and its release
  // frees the queue. QA had no extra reference and must not be used after the clear.
  EXPECT_EQ(ReleaseSlot(QB), 0u);
  ReleaseSlot(Changes);
}

TEST_F(VST3HostObjects, EventListCopiesInAndOut) {
  auto* Events = new TVST3EventList;
  Event E{};
  E.type = kNoteOnEvent;
  E.sampleOffset = 12;
  E.noteOn.pitch = 60;
  E.noteOn.velocity = 0.5f;
  EXPECT_EQ(CallSlot<tresult>(Events, 5, &E), kResultOk);
  // The same Event is changed and added again; the first entry must still read pitch 60, which
  // shows that the list stores copies.
  E.noteOn.pitch = 61;
  EXPECT_EQ(CallSlot<tresult>(Events, 5, &E), kResultOk);
  EXPECT_EQ(CallSlot<int32>(Events, 3), 2);
  Event Out{};
  EXPECT_EQ(CallSlot<tresult>(Events, 4, int32(0), &Out), kResultOk);
  EXPECT_EQ(Out.noteOn.pitch, 60);
  EXPECT_EQ(Out.sampleOffset, 12);
  // The fill pattern proves that a failed read zeroes the whole event, so a caller that ignores
  // the result does not work with leftover data.
  std::memset(&Out, 0x55, sizeof Out);
  EXPECT_EQ(CallSlot<tresult>(Events, 4, int32(2), &Out), kResultFalse);
  const Event Zero{};
  EXPECT_EQ(std::memcmp(&Out, &Zero, sizeof Out), 0);
  EXPECT_EQ(CallSlot<tresult>(Events, 5, static_cast<Event*>(nullptr)), kInvalidArgument);
  Events->Clear();
  EXPECT_EQ(CallSlot<int32>(Events, 3), 0);
  ReleaseSlot(Events);
}

TEST_F(VST3HostObjects, StateStreamReadsWritesAndSeeks) {
  auto* Stream = new TVST3BStream;
  char Data[] = "abcdef";
  int32 Done = -1;
  EXPECT_EQ(CallSlot<tresult>(Stream, 4, static_cast<void*>(Data), int32(6), &Done), kResultOk);
  EXPECT_EQ(Done, 6);
  int64 At = -1;
  // Two bytes back from the end of six is position 4.
  EXPECT_EQ(CallSlot<tresult>(Stream, 5, int64(-2), int32(kIBSeekEnd), &At), kResultOk);
  EXPECT_EQ(At, 4);
  char Back[8] = {};
  // A read past the end is not an error: 8 bytes are asked for, the 2 that remain are delivered,
  // and Done tells how many.
  EXPECT_EQ(CallSlot<tresult>(Stream, 3, static_cast<void*>(Back), int32(8), &Done), kResultOk);
  EXPECT_EQ(Done, 2);
  EXPECT_STREQ(Back, "ef");
  // The read left the position at 6, so one step back gives 5.
  EXPECT_EQ(CallSlot<tresult>(Stream, 5, int64(-1), int32(kIBSeekCur), &At), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Stream, 6, &At), kResultOk);
  EXPECT_EQ(At, 5);
  // The pointer for the new position is optional; the seek still takes effect, as the tell after
  // it shows.
  EXPECT_EQ(CallSlot<tresult>(Stream, 5, int64(1), int32(kIBSeekSet), static_cast<int64*>(nullptr)), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Stream, 6, &At), kResultOk);
  EXPECT_EQ(At, 1);
  ReleaseSlot(Stream);
}

TEST_F(VST3HostObjects, StateStreamRefusesWhatWouldHarmIt) {
  auto* Stream = new TVST3BStream;
  char Byte[2] = {1, 2};
  int32 Done = -1;
  int64 At = -1;
  struct TCase {
    const char* What;
    tresult Result;
  };
  // The calls run here, in the order written, while the table is being filled; the loop below only
  // looks at their results. Done starts at -1, so the 0 checked later was written by a refused
  // call.
  const TCase Cases[] = {
      {"negative write", CallSlot<tresult>(Stream, 4, static_cast<void*>(Byte), int32(-1), &Done)},
      {"negative read", CallSlot<tresult>(Stream, 3, static_cast<void*>(Byte), int32(-5), &Done)},
      {"seek before the start", CallSlot<tresult>(Stream, 5, int64(-1), int32(kIBSeekSet), &At)},
      {"unknown seek mode", CallSlot<tresult>(Stream, 5, int64(0), int32(3), &At)},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.Result, kInvalidArgument) << C.What;
  EXPECT_EQ(Done, 0);
  EXPECT_EQ(Stream->Stream().GetSize(), 0);
  // Growing past the limit is refused before any memory is taken for it.
  EXPECT_EQ(CallSlot<tresult>(Stream, 5, TVST3BStream::MaxSize - 1, int32(kIBSeekSet), &At), kResultOk);
  // Seeking to one byte below the limit is allowed and does not enlarge the stream. Two bytes from
  // there would end one past the limit, so the write is refused as a whole and the size stays 0.
  EXPECT_EQ(CallSlot<tresult>(Stream, 4, static_cast<void*>(Byte), int32(2), &Done), kOutOfMemory);
  EXPECT_EQ(Done, 0);
  EXPECT_EQ(Stream->Stream().GetSize(), 0);
  ReleaseSlot(Stream);
}

TEST_F(VST3HostObjects, AttributeListReplacesAndRespectsTheCallersSize) {
  auto* List = new TVST3AttributeList;
  int64 I = 0;
  double F = 0;
  EXPECT_EQ(CallSlot<tresult>(List, 3, "a", int64(1)), kResultOk);
  // A name holds one value: setting it again replaces the old one, and further down even its type
  // changes from integer to float. Reading with the wrong type fails without converting.
  EXPECT_EQ(CallSlot<tresult>(List, 3, "a", int64(2)), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(List, 4, "a", &I), kResultOk);
  EXPECT_EQ(I, 2);
  EXPECT_EQ(CallSlot<tresult>(List, 6, "a", &F), kResultFalse);  // an int, not a float
  EXPECT_EQ(CallSlot<tresult>(List, 5, "a", 0.25), kResultOk);   // now a float
  EXPECT_EQ(CallSlot<tresult>(List, 4, "a", &I), kResultFalse);
  EXPECT_EQ(CallSlot<tresult>(List, 6, "a", &F), kResultOk);
  EXPECT_EQ(F, 0.25);
  EXPECT_EQ(CallSlot<tresult>(List, 4, "missing", &I), kResultFalse);
  EXPECT_EQ(CallSlot<tresult>(List, 3, static_cast<AttrID>(nullptr), int64(1)), kInvalidArgument);

  EXPECT_EQ(CallSlot<tresult>(List, 7, "s", u"hello"), kResultOk);
  TChar Text[8];
  std::memset(Text, 0x55, sizeof Text);
  // The size is in bytes, not characters: 8 bytes hold four characters, so the text is cut to
  // three plus the terminator.
  EXPECT_EQ(CallSlot<tresult>(List, 8, "s", static_cast<TChar*>(Text), uint32(4 * sizeof(TChar))), kResultOk);
  EXPECT_EQ(std::u16string(Text), u"hel");
  EXPECT_EQ(Text[4], 0x5555);  // nothing written past the caller's size
  // One byte cannot hold even the terminator, so the call fails.
  EXPECT_EQ(CallSlot<tresult>(List, 8, "s", static_cast<TChar*>(Text), uint32(1)), kResultFalse);

  const uint8_t Blob[3] = {9, 8, 7};
  EXPECT_EQ(CallSlot<tresult>(List, 9, "b", static_cast<const void*>(Blob), uint32(3)), kResultOk);
  const void* Data = nullptr;
  uint32 Size = 0;
  EXPECT_EQ(CallSlot<tresult>(List, 10, "b", &Data, &Size), kResultOk);
  ASSERT_EQ(Size, 3u);
  // The list returns a pointer to its own copy, so the caller's array may go away after the call,
  // but the returned data must not be used once the list is released.
  EXPECT_NE(Data, static_cast<const void*>(Blob));
  EXPECT_EQ(std::memcmp(Data, Blob, 3), 0);
  EXPECT_EQ(CallSlot<tresult>(List, 10, "s", &Data, &Size), kResultFalse);
  ReleaseSlot(List);
}

}  // namespace
