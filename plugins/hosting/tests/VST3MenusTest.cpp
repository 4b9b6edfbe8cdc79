// Context menus and host command lists of a VST 3 plugin's parameters, against our
// own test module's view (standins/plugins/vst3) and a host that answers with its own
// parameter entries and a chosen entry.
#include "VST3ContextMenus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "VST3Plug.h"
#include "Vst3ModuleSupport.h"
#include "Vxt3Plug.h"

using namespace vst3;

namespace {

struct TShown {
  std::vector<TMenuItemEntry> Items;
  int32_t X, Y;
};

class TMenuHost : public TBaseAudioPluginHost {
 public:
  bool GetParamMenuEntry(int32_t Param, int32_t Entry, TParamMenuItem& Item) override {
    Asked.push_back(Param);
    if (Entry < 0 || size_t(Entry) >= Entries.size()) return false;
    Item = Entries[size_t(Entry)];
    return true;
  }
  int32_t ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) override {
    Shown.push_back({Items, X, Y});
    return Choice;
  }
  void PerformParamMenuCommand(int32_t Value1, int32_t Value2) override { Commands.push_back({Value1, Value2}); }

  // Bit 0 disabled, bit 1 checked.
  std::vector<TParamMenuItem> Entries{{L"Automate", 0}, {L"-", 0}, {L"Link", 1}, {L"&Reset", 2}};
  std::vector<int32_t> Asked;
  std::vector<TShown> Shown;
  std::vector<std::pair<int32_t, int32_t>> Commands;
  int32_t Choice = -1;
};

// A menu target of the test's own, to count its references.
class TTarget : public TVst3Object<IContextMenuTarget> {
 public:
  tresult VST3CALL executeMenuItem(int32 Tag) override {
    Tags.push_back(Tag);
    return kResultOk;
  }
  uint32 Refs() {
    addRef();
    return release();
  }
  std::vector<int32> Tags;
};

class VST3Menus : public testing::Test {
 protected:
  void SetUp() override {
    TPluginInfoRecord Info{};
    Info.Kind = pkVst3Effect;
    const AnsiString File = StringToAnsi(ModuleFile(L"vxt3_gain"));
    std::memcpy(Info.FileName, File.data(), std::min(File.size(), sizeof Info.FileName - 1));
    Plugin = std::make_unique<TVST3Plugin>(&Host, &Info, TAudioPluginSettings{44100, 256, 120.0, {16, 4, 960}});
    ASSERT_TRUE(Plugin->GetOpened());
    auto* E = dynamic_cast<TVST3Editor*>(Plugin->GetEditors(0));
    ASSERT_TRUE(E && E->GetView());
    View = E->GetView();
    void* Obj = nullptr;
    ASSERT_EQ(View->queryInterface(IVxt3View::iid.Bytes, &Obj), kResultOk);
    Probe = static_cast<IVxt3View*>(Obj);
    ASSERT_EQ(Plugin->QueryInterface(IComponentHandler3::iid.Bytes, &Obj), kResultOk);
    Handler = static_cast<IComponentHandler3*>(Obj);
  }
  void TearDown() override {
    if (Probe) Probe->release();
    if (Handler) Handler->release();
    Plugin.reset();
  }
  TVxt3ViewRecord Record() {
    TVxt3ViewRecord R{};
    Probe->getRecord(&R);
    return R;
  }
  static std::vector<int32_t> FlagsOf(const TShown& S) {
    std::vector<int32_t> F;
    for (const TMenuItemEntry& E : S.Items) F.push_back(E.Flags);
    return F;
  }

  TMenuHost Host;
  std::unique_ptr<TVST3Plugin> Plugin;
  IPlugView* View = nullptr;
  IVxt3View* Probe = nullptr;
  IComponentHandler3* Handler = nullptr;
};

// The host's entries carry the host's flags as menu flags and their two values; a
// chosen host entry goes back to the host with them. Without plugin items the menu
// shows the host's entries only.
TEST_F(VST3Menus, HostEntryChosenSendsItsTwoValues) {
  Host.Choice = 3;
  ASSERT_EQ(Probe->showContextMenu(1, 0, 5, 6), kResultOk);  // parameter 1 ("Bend")
  ASSERT_EQ(Host.Shown.size(), 1u);
  const TShown& S = Host.Shown[0];
  EXPECT_EQ(FlagsOf(S), (std::vector<int32_t>{mfHostEntry, mfHostEntry | mfSeparator, mfHostEntry | mfDisabled,
                                              mfHostEntry | mfChecked}));
  EXPECT_EQ(S.Items[3].Caption, L"&Reset");
  EXPECT_EQ(S.X, 5);  // the editor is at (0, 0)
  EXPECT_EQ(S.Y, 6);
  EXPECT_EQ(Host.Commands, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  EXPECT_EQ(Record().MenuChoices, 0);
}

// A plugin item starts a column of its own and reaches executeMenuItem with its tag;
// the menu survives its first choice and is the same object the next time, refilled.
TEST_F(VST3Menus, PluginItemReachesItsTargetAndTheMenuSurvives) {
  const int32_t HostCount = int32_t(Host.Entries.size());
  Host.Choice = HostCount + 1;
  ASSERT_EQ(Probe->showContextMenu(0, 2, 0, 0), kResultOk);
  ASSERT_EQ(Host.Shown.size(), 1u);
  const std::vector<int32_t> Flags = FlagsOf(Host.Shown[0]);
  ASSERT_EQ(Flags.size(), size_t(HostCount + 2));
  EXPECT_EQ(Flags[size_t(HostCount)], mfNewColumn);
  EXPECT_EQ(Flags[size_t(HostCount) + 1], mfChecked);
  EXPECT_EQ(Host.Shown[0].Items[size_t(HostCount) + 1].Caption, L"Plugin choice");
  EXPECT_EQ(Record().MenuChoices, 1);
  EXPECT_EQ(Record().LastTag, 102);

  Host.Choice = 0;
  ASSERT_EQ(Probe->showContextMenu(0, 2, 0, 0), kResultOk);
  ASSERT_EQ(Host.Shown.size(), 2u);
  EXPECT_EQ(Host.Shown[1].Items.size(), size_t(HostCount + 2));  // refilled, not added to
  EXPECT_EQ(Host.Commands, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));

  const ParamID Id = 0;
  IContextMenu* First = Handler->createContextMenu(View, &Id);
  IContextMenu* Second = Handler->createContextMenu(View, &Id);
  EXPECT_EQ(First, Second);
  EXPECT_EQ(Second->getItemCount(), HostCount);
  First->release();
  Second->release();
  Host.Choice = -1;  // nothing chosen
  ASSERT_EQ(Probe->showContextMenu(0, 1, 0, 0), kResultOk);
  EXPECT_EQ(Record().MenuChoices, 1);
}

// getItem, addItem and removeItem at their edges; targets are held while listed.
TEST_F(VST3Menus, ItemsTargetsAndTheirEdges) {
  const ParamID Id = 2;
  EXPECT_EQ(Handler->createContextMenu(nullptr, &Id), nullptr);
  EXPECT_EQ(Handler->createContextMenu(View, nullptr), nullptr);
  IContextMenu* Menu = Handler->createContextMenu(View, &Id);
  ASSERT_NE(Menu, nullptr);
  TTarget* Target = new TTarget;
  IContextMenuItem Item{};
  Item.tag = 7;
  Item.flags = 2 | 4;  // disabled and checked
  for (size_t i = 0; i < 128; ++i) Item.name[i] = u'x';  // no terminating zero
  EXPECT_EQ(Menu->addItem(&Item, Target), kResultOk);
  EXPECT_EQ(Target->Refs(), 2u);
  const int32 Count = Menu->getItemCount();
  EXPECT_EQ(Count, int32(Host.Entries.size()) + 1);

  IContextMenuItem Out{};
  IContextMenuTarget* OutTarget = Target;
  EXPECT_EQ(Menu->getItem(Count, &Out, &OutTarget), kInvalidArgument);
  EXPECT_EQ(OutTarget, nullptr);
  EXPECT_EQ(Menu->getItem(-1, &Out, &OutTarget), kInvalidArgument);
  EXPECT_EQ(Menu->getItem(0, &Out, &OutTarget), kResultFalse);  // the host's entry
  EXPECT_EQ(Menu->getItem(Count - 1, &Out, &OutTarget), kResultOk);
  EXPECT_EQ(Out.tag, 7);
  EXPECT_EQ(OutTarget, Target);

  auto* Items = dynamic_cast<TVST3ContextMenu*>(Menu);
  ASSERT_NE(Items, nullptr);
  const TMenuItemEntry& Last = Items->GetItems().back();
  EXPECT_EQ(Last.Flags, mfChecked | mfDisabled | mfNewColumn);
  EXPECT_EQ(Last.Caption, String(128, L'x'));  // read within its field

  IContextMenuItem Other{};
  Other.tag = 8;
  EXPECT_EQ(Menu->removeItem(&Other, nullptr), kResultFalse);
  EXPECT_EQ(Menu->removeItem(&Item, Target), kResultOk);
  EXPECT_EQ(Target->Refs(), 1u);
  EXPECT_EQ(Menu->getItemCount(), Count - 1);

  Menu->addItem(&Item, Target);
  Menu->release();
  Menu = Handler->createContextMenu(View, &Id);  // refilled: the plugin's entries go
  EXPECT_EQ(Target->Refs(), 1u);
  Menu->addItem(&Item, Target);
  Menu->release();
  Handler->release();
  Handler = nullptr;
  Probe->release();
  Probe = nullptr;
  Plugin.reset();  // unload: the target is let go with the menu
  EXPECT_EQ(Target->Refs(), 1u);
  Target->release();
}

// The host's command list: titles without "&" and at most 127 characters, the host's
// flags as kCanExecute 1, kIsSeparator 2, kIsChecked 4; executing and showing a list
// send the entry's two values; a list not of ours is refused.
TEST_F(VST3Menus, HostCommandListsRunTheHostsEntries) {
  Host.Entries.push_back({String(300, L'a') + L"&", 0});
  EXPECT_EQ(Probe->runHostCommand(1, 3, 0, 0), int32(Host.Entries.size()));
  EXPECT_EQ(Host.Commands, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
  Host.Choice = 0;
  EXPECT_EQ(Probe->runHostCommand(1, -1, 7, 8), int32(Host.Entries.size()));
  ASSERT_EQ(Host.Shown.size(), 1u);
  EXPECT_EQ(Host.Shown[0].X, 7);
  EXPECT_EQ(Host.Commands.back(), (std::pair<int32_t, int32_t>{1, 0}));

  void* Obj = nullptr;
  ASSERT_EQ(Plugin->QueryInterface(IHostCommandHandler::iid.Bytes, &Obj), kResultOk);
  auto* Commands = static_cast<IHostCommandHandler*>(Obj);
  ICommandList* List = Commands->createParamCommands(0);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(Commands->createParamCommands(0), List);  // one list per parameter
  List->release();
  struct {
    int32 Index;
    const char16_t* Title;
    int32 Flags;
  } Want[] = {{0, u"Automate", kCanExecute}, {1, u"-", kCanExecute | kCommandIsSeparator}, {2, u"Link", 0},
              {3, u"Reset", kCanExecute | kCommandIsChecked}};
  CommandInfo Info{};
  for (const auto& W : Want) {
    ASSERT_EQ(List->getCommandInfo(W.Index, &Info), kResultOk);
    EXPECT_EQ(std::u16string(Info.title), std::u16string(W.Title));
    EXPECT_EQ(Info.flags, W.Flags);
  }
  ASSERT_EQ(List->getCommandInfo(4, &Info), kResultOk);
  EXPECT_EQ(std::u16string(Info.title), std::u16string(127, u'a'));
  EXPECT_EQ(List->getCommandInfo(5, &Info), kResultFalse);
  EXPECT_EQ(List->executeCommand(-1), kResultFalse);
  EXPECT_EQ(List->executeCommand(5), kResultFalse);

  TTarget* Foreign = new TTarget;
  EXPECT_EQ(Commands->popupCommandMenu(reinterpret_cast<ICommandList*>(Foreign), 0, 0, View), kResultFalse);
  Foreign->release();
  List->release();
  Commands->release();
}

// After all of that, unloading leaves the module holding no reference of ours and
// none of its objects alive.
TEST_F(VST3Menus, EveryReferenceIsReleasedAfterUnload) {
  ClearModuleMark("vxt3_gain.vst3");
  Host.Choice = int32_t(Host.Entries.size());
  ASSERT_EQ(Probe->showContextMenu(0, 2, 0, 0), kResultOk);
  Probe->runHostCommand(0, 0, 0, 0);
  Probe->release();
  Probe = nullptr;
  Handler->release();
  Handler = nullptr;
  Plugin.reset();
  EXPECT_EQ(ModuleMark("vxt3_gain.vst3"), "init=1 exit=1 live=0 refs=0");
}

}  // namespace
