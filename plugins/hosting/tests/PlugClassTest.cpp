// The plugin object and the host object as a workstation that is not ours sees
// them: a host made of plain functions in a hand-built slot table, and every slot
// of the plugin called through its raw vtable entry with `this` as an explicit
// first argument. A wrong calling convention or slot order shows here.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Classes.h"
#include "ControlsTesting.h"
#include "FixturePlug.h"

namespace {

struct TCall {
  int32_t ID;
  intptr_t Tag, Index, Value;
  std::string Text;  // for opcodes that pass a text in Value
};

// A host object of the workstation's making: a slot table of plain functions.
struct TRawHost {
  const void* const* Vtbl = nullptr;
  std::vector<TCall> Calls;
  std::vector<std::string> Hints;
  int Locks = 0;
  HWND Window = reinterpret_cast<HWND>(0x5150);
  const char* HostText = "host text";
  // Host opcode 18: entries of the parameter menu; opcode 50/51: named items.
  std::vector<TParamMenuEntry> MenuEntries;
  bool EndlessMenu = false;
  intptr_t NameCount = 0;
};

bool HasText(int32_t ID) { return ID == hoHintText || ID == hoShowMessage; }

intptr_t VXCALL RawDispatcher(TRawHost* H, intptr_t Tag, int32_t ID, intptr_t Index, intptr_t Value) {
  H->Calls.push_back({ID, Tag, Index, Value, HasText(ID) ? reinterpret_cast<const char*>(Value) : ""});
  switch (ID) {
    case hoMainWindow: return reinterpret_cast<intptr_t>(H->Window);
    case hoHostText: return reinterpret_cast<intptr_t>(H->HostText);
    case hoParamMenuEntry:
      if (H->EndlessMenu) return reinterpret_cast<intptr_t>(&H->MenuEntries[0]);
      return Value < static_cast<intptr_t>(H->MenuEntries.size())
                 ? reinterpret_cast<intptr_t>(&H->MenuEntries[Value])
                 : 0;
    case hoNameCount: return H->NameCount;
    case hoItemName + 0:
      if (Index % 2 == 0) return 0;  // odd items only have names
      std::snprintf(reinterpret_cast<char*>(Value), 256, "item %d", static_cast<int>(Index));
      return 1;
    default: return 0;
  }
}
void VXCALL RawParamChanged(TRawHost*, intptr_t, int32_t, int32_t) {}
void VXCALL RawOnHint(TRawHost* H, intptr_t, const char* Text) { H->Hints.push_back(Text); }
void VXCALL RawLock(TRawHost* H) { ++H->Locks; }
void VXCALL RawUnlock(TRawHost* H) { --H->Locks; }
intptr_t VXCALL RawSpare(TRawHost*) { return 0; }
void VXCALL RawMidiOut(TRawHost*, intptr_t, uint32_t) {}

const void* const RawHostSlots[VexoPlugHostSlots] = {
    reinterpret_cast<const void*>(&RawDispatcher), reinterpret_cast<const void*>(&RawParamChanged),
    reinterpret_cast<const void*>(&RawOnHint),     reinterpret_cast<const void*>(&RawLock),
    reinterpret_cast<const void*>(&RawUnlock),     reinterpret_cast<const void*>(&RawSpare),
    reinterpret_cast<const void*>(&RawSpare),      reinterpret_cast<const void*>(&RawSpare),
    reinterpret_cast<const void*>(&RawSpare),      reinterpret_cast<const void*>(&RawMidiOut),
    reinterpret_cast<const void*>(&RawMidiOut),
};

class PlugClass : public ::testing::Test {
protected:
  // The shared animation timer, its frames run by the test.
  TManualAnimTimer Timer;
  TAnimTimerScope TimerScope{&Timer};
  TRawHost Host = MakeHost();
  static TRawHost MakeHost() {
    TRawHost H;
    H.Vtbl = RawHostSlots;
    return H;
  }
  TVexoPlugHost* HostObj() { return reinterpret_cast<TVexoPlugHost*>(&Host); }
  TFixturePlug* Create(intptr_t Tag = 0x7A6) { return new TFixturePlug(Tag, HostObj()); }
  std::vector<int32_t> Opcodes() const {
    std::vector<int32_t> R;
    for (const auto& C : Host.Calls) R.push_back(C.ID);
    return R;
  }
  std::string LastText(int32_t ID) const {
    for (auto It = Host.Calls.rbegin(); It != Host.Calls.rend(); ++It)
      if (It->ID == ID) return It->Text;
    return "(none)";
  }
};

// The raw slot N of a plugin object, typed as the workstation calls it.
template <class Fn>
Fn Slot(TVexoPlug* P, int N) {
  return reinterpret_cast<Fn>((*reinterpret_cast<void* const* const*>(P))[N]);
}

TEST_F(PlugClass, CreationSendsTheHostOpcodesInOrder) {
  TFixturePlug* P = Create(0x7A6);
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{hoPlugCreated, hoMainWindow, hoHostText}));
  for (const auto& C : Host.Calls) {
    EXPECT_EQ(C.Tag, 0x7A6);
    EXPECT_EQ(C.Index, 0);
    EXPECT_EQ(C.Value, 0);
  }
  EXPECT_EQ(P->HostTag, 0x7A6);
  EXPECT_EQ(P->HostText, L"host text");
  EXPECT_EQ(PlugHelper().MainWindow, Host.Window);
  EXPECT_EQ(Application.GetHandle(), Host.Window);
  EXPECT_TRUE(Application.GetInHost());
  EXPECT_TRUE(Application.GetIsLibrary());
  EXPECT_EQ(Application.GetMainFormHandle(), Host.Window);
  ASSERT_NE(P->AudioRenderer, nullptr);
  EXPECT_EQ(P->AudioRenderer->SampleRate(), 44100);
  EXPECT_EQ(ProgressRecord.Callback.Object, P);
  EXPECT_EQ(PlugHelper().Instances, std::vector<TNativeVexoPlug*>{P});
  EXPECT_EQ(FormatSettings.DecimalSeparator, L'.');
  P->DestroyObject();
}

TEST_F(PlugClass, LayoutOfTheObjectAndTheInformationRecord) {
  constexpr size_t W = sizeof(void*);
  EXPECT_EQ(offsetof(TVexoPlugInfo, SDKVersion), 0u);
  EXPECT_EQ(offsetof(TVexoPlugInfo, LongName), 4u);
  EXPECT_EQ(offsetof(TVexoPlugInfo, ShortName), 4 + W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, Flags), 4 + 2 * W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, NumParams), 8 + 2 * W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, DefPoly), 12 + 2 * W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, NumOutCtrls), 16 + 2 * W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, NumOutVoices), 20 + 2 * W);
  EXPECT_EQ(offsetof(TVexoPlugInfo, Reserved), 24 + 2 * W);
  EXPECT_EQ(sizeof(TVexoPlugInfo), 144 + 2 * W);  // 160 in 64 bits

  TFixturePlug* P = Create();
  // The fields the workstation reads follow the slot-table pointer.
  const auto* Raw = reinterpret_cast<const uint8_t*>(static_cast<TVexoPlug*>(P));
  intptr_t Tag;
  std::memcpy(&Tag, Raw + W, W);
  EXPECT_EQ(Tag, P->HostTag);
  const TVexoPlugInfo* Info;
  std::memcpy(&Info, Raw + 2 * W, W);
  ASSERT_EQ(Info, P->Info);
  P->EditorHandle = reinterpret_cast<HWND>(0x99);
  HWND Editor;
  std::memcpy(&Editor, Raw + 3 * W, W);
  EXPECT_EQ(Editor, reinterpret_cast<HWND>(0x99));

  // The record as bytes at the offsets: version 1, names, one parameter.
  const auto* R = reinterpret_cast<const uint8_t*>(Info);
  int32_t I32;
  const char* Name;
  std::memcpy(&I32, R, 4);
  EXPECT_EQ(I32, 1);
  std::memcpy(&Name, R + 4, W);
  EXPECT_STREQ(Name, "Fixture Gain");
  std::memcpy(&Name, R + 4 + W, W);
  EXPECT_STREQ(Name, "Gain");
  std::memcpy(&I32, R + 8 + 2 * W, 4);
  EXPECT_EQ(I32, 1);
  for (size_t Off = 12 + 2 * W; Off < sizeof(TVexoPlugInfo); Off += 4) {
    std::memcpy(&I32, R + Off, 4);
    EXPECT_EQ(I32, 0) << "offset " << Off;
  }
  P->DestroyObject();
}

TEST_F(PlugClass, EverySlotThroughTheRawVtable) {
  TFixturePlug* P = Create();
  TVexoPlug* V = P;

  // 1 Dispatcher: the editor shown registers the object's idle tick and the hint
  // poller; hidden, both go again. Id 23 asks the popup manager (none: 0).
  using TDispatcher = intptr_t(VXCALL*)(TVexoPlug*, int32_t, intptr_t, intptr_t);
  EXPECT_EQ(Slot<TDispatcher>(V, 1)(V, 0, 0, 0x1234), 0);
  EXPECT_EQ(PlugHelper().EditorInstances, std::vector<TNativeVexoPlug*>{P});
  EXPECT_TRUE(AnimTimers::IsRegistered(PlugHelper().HintPoller()));
  Timer.RunFrames(1);
  EXPECT_EQ(P->IdleTicks, 1);
  EXPECT_EQ(Slot<TDispatcher>(V, 1)(V, 0, 0, 0), 0);
  EXPECT_TRUE(PlugHelper().EditorInstances.empty());
  EXPECT_FALSE(AnimTimers::IsRegistered(PlugHelper().HintPoller()));
  Timer.RunFrames(1);
  EXPECT_EQ(P->IdleTicks, 1);
  EXPECT_EQ(Slot<TDispatcher>(V, 1)(V, 23, 5, 6), 0);
  // The fixture's own id: the sample rate.
  EXPECT_EQ(Slot<TDispatcher>(V, 1)(V, 4, 0, 48000), 0);
  EXPECT_EQ(P->AudioRenderer->SampleRate(), 48000);

  // 2 Idle
  Slot<void(VXCALL*)(TVexoPlug*)>(V, 2)(V);

  // 5 ProcessEvent: event 1 is kept.
  using TEvent = int32_t(VXCALL*)(TVexoPlug*, int32_t, int32_t, int32_t);
  EXPECT_EQ(Slot<TEvent>(V, 5)(V, 1, 77, 0), 0);
  EXPECT_EQ(P->EventValue1, 77);
  EXPECT_EQ(Slot<TEvent>(V, 5)(V, 2, 99, 0), 0);
  EXPECT_EQ(P->EventValue1, 77);

  // 6 ProcessParam: set half gain, get it back.
  using TParam = int32_t(VXCALL*)(TVexoPlug*, int32_t, int32_t, int32_t);
  Slot<TParam>(V, 6)(V, 0, 0x8000, 1);
  EXPECT_EQ(Slot<TParam>(V, 6)(V, 0, 0, 2), 0x8000);

  // 7 Eff_Render
  const float Src[4] = {1, -2, 4, 8};
  float Dst[4] = {};
  Slot<void(VXCALL*)(TVexoPlug*, const float*, float*, int32_t)>(V, 7)(V, Src, Dst, 2);
  EXPECT_EQ(Dst[0], 0.5f);
  EXPECT_EQ(Dst[3], 4.0f);

  // 3 SaveRestoreState through a COM stream: save, change, load.
  using TState = void(VXCALL*)(TVexoPlug*, IStream*, int32_t);
  IStream* S = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &S), S_OK);
  Slot<TState>(V, 3)(V, S, 1);
  P->Gain = 3;
  const LARGE_INTEGER Zero{};
  S->Seek(Zero, STREAM_SEEK_SET, nullptr);
  Slot<TState>(V, 3)(V, S, 0);
  EXPECT_EQ(P->Gain, 0x8000);
  EXPECT_TRUE(P->StateError.empty());
  // A short state is refused and changes nothing.
  S->Seek(Zero, STREAM_SEEK_END, nullptr);
  Slot<TState>(V, 3)(V, S, 0);
  EXPECT_EQ(P->Gain, 0x8000);
  EXPECT_EQ(P->StateError, L"state too short");
  S->Release();

  // 4 GetName
  char Name[256] = "x";
  Slot<void(VXCALL*)(TVexoPlug*, int32_t, int32_t, int32_t, char*)>(V, 4)(V, 0, 0, 0, Name);
  EXPECT_STREQ(Name, "Gain");

  // 14 Tick, 16 MIDIIn
  Slot<void(VXCALL*)(TVexoPlug*)>(V, 14)(V);
  EXPECT_EQ(P->Ticks, 1);
  uint32_t Msg = 0x00407F90;
  Slot<void(VXCALL*)(TVexoPlug*, uint32_t*)>(V, 16)(V, &Msg);
  EXPECT_EQ(P->LastMidi, 0x00407F90u);

  // 8..13, 15, 17..19: not implemented, they answer 0 and raise nothing.
  for (int N : {8, 9, 10, 11, 12, 13, 15, 17, 18, 19}) EXPECT_EQ(Slot<intptr_t(VXCALL*)(TVexoPlug*)>(V, N)(V), 0);

  // 0 DestroyObject: the object leaves the process's lists.
  Slot<void(VXCALL*)(TVexoPlug*)>(V, 0)(V);
  EXPECT_TRUE(PlugHelper().Instances.empty());
  EXPECT_EQ(ProgressRecord.Callback, TProgressCallback{});
}

TEST_F(PlugClass, ProgressReports) {
  TFixturePlug* P = Create();
  struct TRow {
    int32_t Pos, Total;
    char Letter;
  };
  const TRow Rows[] = {{0, 10, 'a'}, {10, 10, 'u'}, {11, 10, 'u'}, {5, 10, 'k'},
                       {0, 0, 'a'},  {-3, 10, 'a'}, {3, -1, 'a'}, {1, 21, 'b'}};
  for (const auto& R : Rows) {
    P->ShowProgress(L"Loading", R.Pos, R.Total);
    EXPECT_EQ(LastText(hoHintText), std::string("^.") + R.Letter + "Loading") << R.Pos << "/" << R.Total;
  }
  // Through the process-wide record: with a total, a progress line; without, the caption.
  ProgressRecord.Caption = L"Scanning";
  ProgressRecord.Callback.Proc(ProgressRecord.Callback.Object, 21, 21);
  EXPECT_EQ(LastText(hoHintText), "^.uScanning");
  ProgressRecord.Callback.Proc(ProgressRecord.Callback.Object, 3, 0);
  EXPECT_EQ(LastText(hoHintText), "Scanning");
  ProgressRecord.Caption.clear();

  P->ShowHostMessage(L"hello");
  EXPECT_EQ(LastText(hoShowMessage), "Gain says: hello");

  // Destroying the first of two re-points the progress callback at the other.
  TFixturePlug* Q = Create();
  EXPECT_EQ(ProgressRecord.Callback.Object, Q);
  P->DestroyObject();
  EXPECT_EQ(ProgressRecord.Callback.Object, Q);
  Q->DestroyObject();
  EXPECT_EQ(ProgressRecord.Callback.Object, nullptr);
}

TEST_F(PlugClass, MenusFromTheHost) {
  TFixturePlug* P = Create();
  TMenuItem Menu(nullptr);
  Menu.Add(L"keep 1");
  Menu.Add(L"keep 2")->Add(L"sub");
  Menu.Add(L"drop");

  Host.MenuEntries = {{"Learn", 0}, {"Off", 1}, {nullptr, 2}};
  int Clicks = 0;
  P->FillParamMenu(Menu, 7, 2, [&](TObject*) { ++Clicks; });
  ASSERT_EQ(Menu.GetCount(), 5);
  EXPECT_EQ(Menu[1]->GetCaption(), L"keep 2");
  EXPECT_EQ(Menu[1]->GetCount(), 0);
  EXPECT_EQ(Menu[2]->GetCaption(), L"Learn");
  EXPECT_FALSE(Menu[3]->GetEnabled());
  EXPECT_TRUE(Menu[4]->GetChecked());
  EXPECT_EQ(Menu[4]->GetTag(), 2);
  EXPECT_EQ(Host.Calls.back().Index, 7);
  // The host's entries run their handler from the command pool, as a menu's choice does.
  PostMessageW(MenuCommands::Window(), WM_COMMAND, Menu[2]->GetCommand(), 0);
  Application.ProcessMessages();
  EXPECT_EQ(Clicks, 1);

  // A host that never ends the list is cut off.
  Host.EndlessMenu = true;
  P->FillParamMenu(Menu, 0, 0, nullptr);
  EXPECT_EQ(Menu.GetCount(), TNativeVexoPlug::MaxHostMenuEntries);
  Host.EndlessMenu = false;

  // No named items: "(none)" alone. Two: -2 .. 2, of which the odd ones have names.
  P->FillNameMenu(Menu, 0, 0, 0, nullptr);
  ASSERT_EQ(Menu.GetCount(), 1);
  EXPECT_EQ(Menu[0]->GetCaption(), L"(none)");
  EXPECT_TRUE(Menu[0]->GetChecked());
  Host.NameCount = 2;
  P->FillNameMenu(Menu, 0, 1, 0, nullptr);
  ASSERT_EQ(Menu.GetCount(), 3);
  EXPECT_EQ(Menu[0]->GetCaption(), L"item -1");
  EXPECT_EQ(Menu[0]->GetTag(), -1);
  EXPECT_EQ(Menu[1]->GetCaption(), L"(none)");
  EXPECT_EQ(Menu[2]->GetCaption(), L"item 1");
  EXPECT_TRUE(Menu[2]->GetChecked() && Menu[2]->GetRadioItem());
  EXPECT_FALSE(Menu[1]->GetChecked());
  // A count the host made up is bounded.
  Host.NameCount = 1 << 30;
  P->FillNameMenu(Menu, 0, 0, 0, nullptr);
  EXPECT_LE(Menu.GetCount(), TNativeVexoPlug::MaxHostMenuEntries + 1);
  P->DestroyObject();
}

TEST_F(PlugClass, HintsGoToTheInstanceWhoseControlItIs) {
  TFixturePlug* A = Create(1);
  TFixturePlug* B = Create(2);
  A->EditorForm = new TComponent(nullptr);
  auto* OnA = new TGraphicControl(A->EditorForm);
  EXPECT_TRUE(A->IsOwnControl(OnA));
  EXPECT_FALSE(B->IsOwnControl(OnA));

  Application.SetMouseControl(OnA);
  Application.SetHint(L"on A");
  EXPECT_EQ(Host.Hints, std::vector<std::string>{"on A"});
  // A control of nobody's goes to the first instance.
  TGraphicControl Stray(nullptr);
  Application.SetMouseControl(&Stray);
  Application.SetHint(L"stray");
  EXPECT_EQ(Host.Hints.back(), "stray");

  // The poller takes the control under the cursor and shows its long hint.
  {
    TForm Under(nullptr);
    Under.SetBorderStyle(bsNone);
    Under.SetFormStyle(fsStayOnTop);
    Under.SetPosition(poDesigned);
    Under.SetBounds(300, 300, 60, 40);
    Under.SetHint(L"short|polled");
    Under.Show();
    Mouse.SetCursorPos({330, 320});
    // The display shows the window in its own time.
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (WindowFromPoint({330, 320}) != Under.GetHandle() && std::chrono::steady_clock::now() < End) {
      Application.ProcessMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    PlugHelper().PollHint();
    EXPECT_EQ(Application.GetMouseControl(), &Under);
    EXPECT_EQ(Host.Hints.back(), "polled");
  }
  EXPECT_EQ(Application.GetMouseControl(), nullptr);  // it went with the form
  Application.SetHint(L"");

  // Opcode 59 is asked of the first instance's host.
  Application.HostQuery();
  EXPECT_EQ(Host.Calls.back().ID, hoAppQuery);
  EXPECT_EQ(Host.Calls.back().Tag, 1);

  // Hiding an editor that was never shown leaves the lists as they were.
  B->Dispatcher(0, 0, 0);
  EXPECT_TRUE(PlugHelper().EditorInstances.empty());
  A->DestroyObject();
  // Destroyed with its editor shown: nothing of it stays registered.
  B->Dispatcher(0, 0, 1);
  B->DestroyObject();
  EXPECT_TRUE(PlugHelper().EditorInstances.empty());
  EXPECT_FALSE(AnimTimers::IsRegistered(PlugHelper().HintPoller()));
}

}  // namespace
