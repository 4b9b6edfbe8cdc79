// .vstpreset files, written by a small writer of the test's own, read into fake
// components and controllers; and the chunk window stream through its raw slots.
#include "VstPresetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Vst3TestSupport.h"

using namespace vst3;

namespace {

// The two ids differ only in the last digit, so a comparison that covers less than the whole id
// would take OtherId for ClassId.
const TIID ClassId = MakeIID(0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978);
const TIID OtherId = MakeIID(0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6979);

// Writes the low N bytes of V, lowest first: PutLE(B, 1, 4) gives 1, 0, 0, 0.
void PutLE(std::vector<uint8_t>& B, uint64_t V, int N) {
  for (int i = 0; i < N; ++i) B.push_back(uint8_t(V >> (8 * i)));
}

// One chunk and its list entry. Id has to be four characters long, since it is written without
// padding and an entry is taken as 20 bytes.
struct TChunk {
  std::string Id;
  std::string Data;
  int64_t Offset = -1;  // -1: where the data is written; anything else is written as is
  int64_t Size = -1;
};

// Header, chunk data, then the list (as the published writer lays it out). Count
// overrides the list's entry count; CutAfter ends the file after that many entries
// (and 6 bytes of the next).
std::vector<uint8_t> PresetFile(const TIID& Id, std::vector<TChunk> Chunks, std::optional<int32_t> Count = {},
                                int CutAfter = -1) {
  // The header is 48 bytes: 4 for the mark, 4 for the version, 32 for the id text and 8 for the
  // list offset, which therefore sits at byte 40.
  std::vector<uint8_t> B{'V', 'S', 'T', '3'};
  PutLE(B, 1, 4);
  const AnsiString Text = FUID(Id).ToString();
  B.insert(B.end(), Text.begin(), Text.end());
  PutLE(B, 0, 8);  // list offset, patched below
  for (TChunk& C : Chunks) {
    // Data is written even when Offset or Size is overridden, so a damaged entry changes only the
    // list; the first chunk's true offset is 48.
    if (C.Offset == -1) C.Offset = int64_t(B.size());
    if (C.Size == -1) C.Size = int64_t(C.Data.size());
    B.insert(B.end(), C.Data.begin(), C.Data.end());
  }
  const uint64_t List = B.size();
  for (int i = 0; i < 8; ++i) B[40 + i] = uint8_t(List >> (8 * i));
  B.insert(B.end(), {'L', 'i', 's', 't'});
  // Count changes only this number, not the entries that follow; -3 goes out as FD FF FF FF.
  PutLE(B, Count ? uint32_t(*Count) : Chunks.size(), 4);
  for (const TChunk& C : Chunks) {
    B.insert(B.end(), C.Id.begin(), C.Id.end());
    PutLE(B, uint64_t(C.Offset), 8);
    PutLE(B, uint64_t(C.Size), 8);
  }
  // 8 bytes are the list's mark and count, 20 each entry (4 id, 8 offset, 8 size). CutAfter 3
  // keeps List + 8 + 60 + 6 bytes, ending inside the fourth entry's offset.
  if (CutAfter >= 0) B.resize(List + 8 + 20 * CutAfter + 6);
  return B;
}

struct TFileStream : TMemoryStream {
  explicit TFileStream(const std::vector<uint8_t>& Bytes) {
    Write(Bytes.data(), int32_t(Bytes.size()));
    SetPosition(0);
  }
};

// Reads a whole state stream into text.
std::string ReadAllOf(IBStream* S) {
  std::string Text;
  char Buffer[64];
  // The stream answers kResultOk at its end too, so the loop below stops on a read of 0 bytes and
  // not on an error.
  int32 Got = 0;
  while (S->read(Buffer, sizeof Buffer, &Got) == kResultOk && Got > 0) Text.append(Buffer, Got);
  return Text;
}

// A component and a controller that keep what they were given, in order.
struct TStates {
  // Both fakes append here, so the list shows the order of calls across component and controller,
  // each with the bytes that were readable.
  std::vector<std::string> Calls;
  tresult ComponentAnswer = kResultOk;
  tresult ControllerAnswer = kResultOk;
};

// Lives on the stack in Load, so addRef and release count nothing and never delete it. Only
// setState has a part in the tests; the rest gives fixed answers.
class TFakeComponent : public IComponent {
 public:
  explicit TFakeComponent(TStates& S) : FStates(S) {}
  tresult VST3CALL queryInterface(const TUID, void** Obj) override { *Obj = nullptr; return kNoInterface; }
  uint32 VST3CALL addRef() override { return 1; }
  uint32 VST3CALL release() override { return 1; }
  tresult VST3CALL initialize(FUnknown*) override { return kResultOk; }
  tresult VST3CALL terminate() override { return kResultOk; }
  tresult VST3CALL getControllerClassId(TUID) override { return kNotImplemented; }
  tresult VST3CALL setIoMode(IoMode) override { return kResultOk; }
  int32 VST3CALL getBusCount(MediaType, BusDirection) override { return 0; }
  tresult VST3CALL getBusInfo(MediaType, BusDirection, int32, BusInfo*) override { return kResultFalse; }
  tresult VST3CALL getRoutingInfo(RoutingInfo*, RoutingInfo*) override { return kResultFalse; }
  tresult VST3CALL activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
  tresult VST3CALL setActive(TBool) override { return kResultOk; }
  tresult VST3CALL setState(IBStream* S) override {
    // Reads and records before answering, so a refused call is in the list as well.
    FStates.Calls.push_back("component " + ReadAllOf(S));
    return FStates.ComponentAnswer;
  }
  tresult VST3CALL getState(IBStream*) override { return kResultOk; }

 private:
  TStates& FStates;
};

class TFakeController : public IEditController {
 public:
  explicit TFakeController(TStates& S) : FStates(S) {}
  tresult VST3CALL queryInterface(const TUID, void** Obj) override { *Obj = nullptr; return kNoInterface; }
  uint32 VST3CALL addRef() override { return 1; }
  uint32 VST3CALL release() override { return 1; }
  tresult VST3CALL initialize(FUnknown*) override { return kResultOk; }
  tresult VST3CALL terminate() override { return kResultOk; }
  tresult VST3CALL setComponentState(IBStream* S) override {
    FStates.Calls.push_back("controller component " + ReadAllOf(S));
    return FStates.ControllerAnswer;
  }
  tresult VST3CALL setState(IBStream* S) override {
    FStates.Calls.push_back("controller " + ReadAllOf(S));
    return FStates.ControllerAnswer;
  }
  tresult VST3CALL getState(IBStream*) override { return kResultOk; }
  int32 VST3CALL getParameterCount() override { return 0; }
  tresult VST3CALL getParameterInfo(int32, ParameterInfo*) override { return kResultFalse; }
  tresult VST3CALL getParamStringByValue(ParamID, ParamValue, TChar*) override { return kResultFalse; }
  tresult VST3CALL getParamValueByString(ParamID, TChar*, ParamValue*) override { return kResultFalse; }
  ParamValue VST3CALL normalizedParamToPlain(ParamID, ParamValue V) override { return V; }
  ParamValue VST3CALL plainParamToNormalized(ParamID, ParamValue V) override { return V; }
  ParamValue VST3CALL getParamNormalized(ParamID) override { return 0; }
  tresult VST3CALL setParamNormalized(ParamID, ParamValue) override { return kResultOk; }
  tresult VST3CALL setComponentHandler(IComponentHandler*) override { return kResultOk; }
  IPlugView* VST3CALL createView(FIDString) override { return nullptr; }

 private:
  TStates& FStates;
};

struct TLoad {
  bool Result;
  std::vector<std::string> Calls;
};

// Runs LoadVSTPreset for ClassId on the bytes with fresh fakes and returns its result and the
// calls they saw. The two answers let a test refuse the state at either end.
TLoad Load(const std::vector<uint8_t>& Bytes, bool WithController = true, tresult ComponentAnswer = kResultOk,
           tresult ControllerAnswer = kResultOk) {
  TStates States;
  States.ComponentAnswer = ComponentAnswer;
  States.ControllerAnswer = ControllerAnswer;
  TFakeComponent Component(States);
  TFakeController Controller(States);
  TFileStream Stream(Bytes);
  const int32_t Live = Vst3LiveObjects();
  const bool Result = LoadVSTPreset(&Stream, ClassId.Bytes, &Component, WithController ? &Controller : nullptr);
  EXPECT_EQ(Vst3LiveObjects(), Live) << "every window stream is released";
  return {Result, States.Calls};
}

using Calls = std::vector<std::string>;

TEST(VstPresetFile, LoadsComponentAndControllerState) {
  const auto File = PresetFile(ClassId, {{"Comp", "component bytes"}, {"Cont", "controller bytes"}, {"Info", "<xml/>"}});
  const TLoad L = Load(File);
  EXPECT_TRUE(L.Result);
  // The Comp bytes arrive twice in full, so the controller gets a stream that starts at the
  // chunk's beginning again; Info reaches neither fake.
  EXPECT_EQ(L.Calls, (Calls{"component component bytes", "controller component component bytes",
                            "controller controller bytes"}));
}

TEST(VstPresetFile, LoadOutcomes) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> File;
    bool WithController;
    tresult ComponentAnswer, ControllerAnswer;
    bool Result;
    Calls Expected;
  };
  // Expected lists the calls up to the point where the load stops: with kInternalError from the
  // controller, its component state is the last and "k" is never handed over. In the case with
  // INT64_MAX, 48 plus the size does not fit in a signed 64-bit number, so a bounds check by plain
  // addition would miss it.
  const TCase Cases[] = {
      {"a file without Cont gives Comp to both", PresetFile(ClassId, {{"Comp", "c"}}), true, kResultOk, kResultOk,
       true, {"component c", "controller component c"}},
      {"without a controller only the component", PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k"}}), false,
       kResultOk, kResultOk, true, {"component c"}},
      {"kNotImplemented from the component still loads the controller",
       PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k"}}), true, kNotImplemented, kResultOk, true,
       {"component c", "controller component c", "controller k"}},
      {"a refused component state leaves the controller alone", PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k"}}),
       true, kResultFalse, kResultOk, false, {"component c"}},
      {"a refused controller component state ends the load", PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k"}}),
       true, kResultOk, kInternalError, false, {"component c", "controller component c"}},
      {"a foreign class id is refused before any setState", PresetFile(OtherId, {{"Comp", "c"}}), true, kResultOk,
       kResultOk, false, {}},
      {"no Comp chunk", PresetFile(ClassId, {{"Cont", "k"}}), true, kResultOk, kResultOk, false, {}},
      {"count 0 fails", PresetFile(ClassId, {{"Comp", "c"}}, 0), true, kResultOk, kResultOk, false, {}},
      {"a negative count fails", PresetFile(ClassId, {{"Comp", "c"}}, -3), true, kResultOk, kResultOk, false, {}},
      {"a Comp past the end of the file is absent", PresetFile(ClassId, {{"Comp", "c", 1 << 20, 4}}), true,
       kResultOk, kResultOk, false, {}},
      {"a negative Comp offset is absent", PresetFile(ClassId, {{"Comp", "c", -8, 1}}), true, kResultOk, kResultOk,
       false, {}},
      {"a Comp size reaching past the end is absent", PresetFile(ClassId, {{"Comp", "c", -1, INT64_MAX}}), true,
       kResultOk, kResultOk, false, {}},
      {"a damaged Cont is absent, Comp goes to both", PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k", -1, -5}}),
       true, kResultOk, kResultOk, true, {"component c", "controller component c"}},
  };
  for (const TCase& C : Cases) {
    const TLoad L = Load(C.File, C.WithController, C.ComponentAnswer, C.ControllerAnswer);
    EXPECT_EQ(L.Result, C.Result) << C.What;
    EXPECT_EQ(L.Calls, C.Expected) << C.What;
  }
}

TEST(VstPresetFile, ChunkListLimits) {
  // Far more entries than the 128 the reader keeps; the surplus is dropped and the list still
  // counts as read.
  std::vector<TChunk> Many(500, TChunk{"Info", "i"});
  Many[0] = {"Comp", "c"};
  TFileStream Big(PresetFile(ClassId, Many));
  TVSTPresetFile File(&Big);
  ASSERT_TRUE(File.ReadChunkList());
  EXPECT_EQ(File.GetEntryCount(), 128);
  EXPECT_TRUE(File.GetClassId().Equals(ClassId.Bytes));

  // The list claims 5 entries but the file ends inside the fourth.
  TFileStream Cut(PresetFile(ClassId, {{"Comp", "c"}, {"Cont", "k"}, {"Info", "i"}, {"Prog", "p"}, {"Prog", "q"}},
                             {}, 3));
  TVSTPresetFile CutFile(&Cut);
  ASSERT_TRUE(CutFile.ReadChunkList());
  // Three whole entries come before the cut; the fourth is dropped, and the claimed count of 5
  // does not make the read fail.
  EXPECT_EQ(CutFile.GetEntryCount(), 3);
  EXPECT_EQ(std::string(CutFile.GetEntries(2).Id, 4), "Info");
  EXPECT_TRUE(CutFile.HasChunk(kControllerStateId));
  EXPECT_FALSE(CutFile.HasChunk(kProgramDataId));
}

TEST(VstPresetFile, DamagedHeadersFail) {
  const auto Good = PresetFile(ClassId, {{"Comp", "c"}});
  auto Patched = [&](size_t At, std::vector<uint8_t> Bytes) {
    auto B = Good;
    std::copy(Bytes.begin(), Bytes.end(), B.begin() + At);
    return B;
  };
  // Good is 77 bytes: header 48, data 1, list 28, so the list's mark starts at size - 28. The
  // offset ending in 1 has it in the highest byte, which makes 2^56.
  const std::vector<uint8_t> Cases[] = {
      {},                                            // empty
      std::vector<uint8_t>(Good.begin(), Good.begin() + 40),  // header cut
      Patched(0, {'V', 'S', 'T', '2'}),              // not "VST3"
      Patched(40, {0, 0, 0, 0, 0, 0, 0, 0}),         // list offset 0
      Patched(40, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),  // list offset negative
      Patched(40, {0, 0, 0, 0, 0, 0, 0, 1}),         // list offset far past the end
      Patched(Good.size() - 28, {'L', 'i', 's', 'x'}),  // not "List"
  };
  for (size_t i = 0; i < std::size(Cases); ++i) {
    TFileStream Stream(Cases[i]);
    TVSTPresetFile File(&Stream);
    EXPECT_FALSE(File.ReadChunkList()) << i;
    EXPECT_FALSE(Load(Cases[i]).Result) << i;
  }
}

// Slots 0 to 2 are FUnknown's; 3 to 6 are read, write, seek and tell. The reads move the window's
// own position from 0 to 3 and then to 5, its end.
TEST(VstPresetFile, WindowStreamStaysInsideItsWindow) {
  TFileStream Host(std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
  auto* Window = new TBStream(&Host, 2, 5, true);  // "23456"
  char Buffer[16] = {};
  int32 Got = -1;
  EXPECT_EQ(CallSlot<tresult>(Window, 3, static_cast<void*>(Buffer), int32(3), &Got), kResultOk);
  EXPECT_EQ(std::string(Buffer, Got), "234");
  // 16 are asked for but only 2 remain: the read is cut at the window's end, and '7' stays unread
  // though the host stream has it.
  EXPECT_EQ(CallSlot<tresult>(Window, 3, static_cast<void*>(Buffer), int32(16), &Got), kResultOk);
  EXPECT_EQ(std::string(Buffer, Got), "56");
  // At its end: nothing, and still kResultOk.
  EXPECT_EQ(CallSlot<tresult>(Window, 3, static_cast<void*>(Buffer), int32(4), &Got), kResultOk);
  EXPECT_EQ(Got, 0);
  EXPECT_EQ(CallSlot<tresult>(Window, 3, static_cast<void*>(Buffer), int32(-1), &Got), kInvalidArgument);

  struct TSeek {
    int64 Pos;
    int32 Mode;
    int64 Lands;
  };
  // The seeks run one after another, so kIBSeekCur starts from the previous landing: 2 - 1 is 1,
  // then 1 + 9 is held to 5. Positions are held to 0..5, and in the last case 5 + INT64_MAX would
  // overflow before it could be held, so the limit has to take that into account.
  const TSeek Seeks[] = {{-3, kIBSeekSet, 0}, {99, kIBSeekSet, 5},  {2, kIBSeekSet, 2},  {-1, kIBSeekCur, 1},
                         {9, kIBSeekCur, 5},  {-2, kIBSeekEnd, 3}, {4, kIBSeekEnd, 5},  {INT64_MIN, kIBSeekCur, 0},
                         {INT64_MAX, kIBSeekEnd, 5}};
  for (const TSeek& S : Seeks) {
    int64 At = -1, Told = -1;
    EXPECT_EQ(CallSlot<tresult>(Window, 5, S.Pos, S.Mode, &At), kResultOk);
    EXPECT_EQ(CallSlot<tresult>(Window, 6, &Told), kResultOk);
    EXPECT_EQ(At, S.Lands) << S.Pos << " " << S.Mode;
    EXPECT_EQ(Told, S.Lands);
  }
  // Mode 7 is none of the three; the null result pointer is not what is refused, since a valid
  // mode takes one below.
  EXPECT_EQ(CallSlot<tresult>(Window, 5, int64(0), int32(7), static_cast<int64*>(nullptr)), kInvalidArgument);
  EXPECT_EQ(CallSlot<tresult>(Window, 4, static_cast<void*>(Buffer), int32(1), &Got), kNotImplemented);

  // Starts non-null, so the null check after the refused query shows that the stream cleared it.
  void* Obj = &Host;
  EXPECT_EQ(QuerySlot(Window, IBStream::iid, &Obj), kResultOk);
  // The query above added a reference, so one remains.
  EXPECT_EQ(ReleaseSlot(Window), 1u);
  EXPECT_EQ(QuerySlot(Window, IMessage::iid, &Obj), kNoInterface);
  EXPECT_EQ(Obj, nullptr);
  // Once its owner let go of the host stream, it reads nothing.
  Window->Detach();
  // Moves off the end first: a read at the end could answer kResultOk with 0 bytes, which would
  // hide the error wanted next. The seek itself needs no host stream.
  EXPECT_EQ(CallSlot<tresult>(Window, 5, int64(0), int32(kIBSeekSet), static_cast<int64*>(nullptr)), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Window, 3, static_cast<void*>(Buffer), int32(1), &Got), kInternalError);
  EXPECT_EQ(ReleaseSlot(Window), 0u);
}

TEST(VstPresetFile, WritableStreamPassesThrough) {
  TMemoryStream Host;
  // With false as the last argument the stream can be written, and the size of 0 sets no limit:
  // seeks and reads work on the host stream's own position.
  auto* Stream = new TBStream(&Host, 0, 0, false);
  char Data[] = "state";
  int32 Put = -1;
  EXPECT_EQ(CallSlot<tresult>(Stream, 4, static_cast<void*>(Data), int32(5), &Put), kResultOk);
  EXPECT_EQ(Put, 5);
  EXPECT_EQ(Host.GetSize(), 5);
  int64 At = -1;
  EXPECT_EQ(CallSlot<tresult>(Stream, 5, int64(1), int32(kIBSeekSet), &At), kResultOk);
  EXPECT_EQ(Host.GetPosition(), 1);
  char Back[8] = {};
  EXPECT_EQ(CallSlot<tresult>(Stream, 3, static_cast<void*>(Back), int32(8), &Put), kResultOk);
  EXPECT_EQ(std::string(Back, Put), "tate");
  EXPECT_EQ(CallSlot<tresult>(Stream, 4, static_cast<void*>(Data), int32(-2), &Put), kInvalidArgument);
  ReleaseSlot(Stream);
}

}  // namespace
