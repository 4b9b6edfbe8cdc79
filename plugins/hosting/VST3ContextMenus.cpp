/*
 * Builds the host's menu entries for a plugin parameter in two forms: a context menu that the
 * plugin can extend with its own items, and a command list with host entries alone. Both are kept
 * per parameter id, refilled at each request and handed out with a reference for the caller.
 * Showing either one ends in ShowAndChoose, which gives the list to the host and the chosen index
 * to the plugin. Menus and lists reach the plugin through their handler, so after Detach a
 * surviving one finds no plugin and declines to act.
 */
#include "VST3ContextMenus.h"

#include <algorithm>

#include "VST3Plug.h"

using namespace vst3;

namespace {

// The first editor's place in its parent window: menus are placed relative to it.
TBaseAudioPluginEditor* FirstEditorOf(TVST3Plugin& Plugin) {
  return Plugin.GetEditorCount() > 0 ? Plugin.GetEditors(0) : nullptr;
}

// Shows Items at (X, Y) of the editor's parent and hands the choice to the plugin.
// Keep lives through the showing: the choice gives the reference back.
void ShowAndChoose(TVST3Plugin& Plugin, TMenuItemList& Items, FUnknown* Keep, int32_t X, int32_t Y) {
  // Items is a member of Keep, so the reference must be taken before the showing: a plugin that
  // releases its menu while it is open would otherwise destroy the list in use.
  Keep->addRef();
  const int32_t Chosen = Plugin.GetHost()->ShowPopupMenu(Items, X, Y);
  Plugin.ContextMenuChoice(Items, Chosen);
}

// The menu flags of a plugin's item: kIsSeparator 1, kIsDisabled 2, kIsChecked 4.
int32_t PluginItemFlags(int32 Flags) {
  // The bits combine: 6 gives a checked and disabled entry. Higher bits are dropped.
  int32_t F = 0;
  if (Flags & 4) F |= mfChecked;
  if (Flags & 2) F |= mfDisabled;
  if (Flags & 1) F |= mfSeparator;
  return F;
}

// A negative index makes AppendHostMenuEntries add nothing, so a menu can still be made for the
// plugin's own items.
int32_t ParamIndexOf(TVST3Plugin* Plugin, ParamID Id) { return Plugin ? Plugin->FindParamIndex(Id) : -1; }

// The entry kept for Id in Items, made (one reference, the handler's) when there is none.
template <class T, class H>
T* EntryFor(std::vector<T*>& Items, H* Handler, ParamID Id) {
  for (T* Item : Items)
    if (Item->GetId() == Id) return Item;
  // The first reference of the new object belongs to Items and is released in Detach. Callers that
  // hand the object out add one of their own.
  Items.push_back(new T(Handler, Id));
  return Items.back();
}

}  // namespace

int32_t AppendHostMenuEntries(TMenuItemList& List, TAudioPluginHostIf& Host, int32_t ParamIndex) {
  if (ParamIndex < 0) return 0;
  int32_t Count = 0;
  TParamMenuItem Item;
  // The host is asked for entries 0, 1, 2 and so on until it declines. The limit is tested first,
  // so entry 1000 is not requested.
  while (Count < MaxHostMenuEntries && Host.GetParamMenuEntry(ParamIndex, Count, Item)) {
    // The pair {ParamIndex, Count} is what executeCommand later passes back to the host to run
    // this entry.
    TMenuItemEntry E{Item.Caption, mfHostEntry, {ParamIndex, Count}};
    // These bits are numbered differently from a plugin item's: here 1 means disabled and 2
    // checked, and a separator is known by its caption "-".
    if (Item.Flags & 1) E.Flags |= mfDisabled;
    if (Item.Flags & 2) E.Flags |= mfChecked;
    if (Item.Caption == L"-") E.Flags |= mfSeparator;
    List.push_back(E);
    ++Count;
  }
  return Count;
}

// --- the context menu --------------------------------------------------------------

void TVST3MenuItemList::Clear() {
  // The targets are released while Infos still holds the pointers. The lower-case clear() below is
  // the inherited one and empties the entries, so that both lists shrink together.
  for (TVST3ParamMenuInfo& Info : Infos)
    if (Info.Target) Info.Target->release();
  Infos.clear();
  clear();
  HostCount = 0;
}

void TVST3MenuItemList::Append(const TMenuItemEntry& Entry, const TVST3ParamMenuInfo& Info) {
  push_back(Entry);
  Infos.push_back(Info);
  // This reference is paired with the release in Erase or Clear.
  if (Info.Target) Info.Target->addRef();
}

// Index is not checked and HostCount is not adjusted, so Index must name an existing entry behind
// the host's; removeItem starts its search there.
void TVST3MenuItemList::Erase(size_t Index) {
  if (Infos[Index].Target) Infos[Index].Target->release();
  Infos.erase(Infos.begin() + ptrdiff_t(Index));
  erase(begin() + ptrdiff_t(Index));
}

tresult TVST3ContextMenu::getItem(int32 Index, IContextMenuItem* Item, IContextMenuTarget** Target) {
  // Both outputs are reset before the checks, so a refused call leaves an empty item and a null
  // target.
  if (Item) *Item = IContextMenuItem{};
  if (Target) *Target = nullptr;
  if (Index < 0 || Index >= getItemCount()) return kInvalidArgument;
  if (FItems[size_t(Index)].Flags & mfHostEntry) return kResultFalse;
  const TVST3ParamMenuInfo& Info = FItems.Infos[size_t(Index)];
  if (Item) *Item = Info.Item;
  // No reference is added for the caller. The list's own lasts until the entry is erased or the
  // list cleared.
  if (Target) *Target = Info.Target;
  return kResultOk;
}

tresult TVST3ContextMenu::addItem(const IContextMenuItem* Item, IContextMenuTarget* Target) {
  if (!Item) return kInvalidArgument;
  // The column test below looks for a list that holds host entries alone: with 5 of them it is
  // true at size 5 and false at size 6.
  TMenuItemEntry E{Vst3FieldText(Item->name, 128), PluginItemFlags(Item->flags)};
  // The plugin's items start a column of their own beside the host's.
  if (FItems.HostCount > 0 && FItems.size() == size_t(FItems.HostCount)) E.Flags |= mfNewColumn;
  // The whole item is kept, because getItem returns it and removeItem compares its tag.
  TVST3ParamMenuInfo Info{*Item, Target};
  FItems.Append(E, Info);
  return kResultOk;
}

tresult TVST3ContextMenu::removeItem(const IContextMenuItem* Item, IContextMenuTarget*) {
  if (!Item) return kInvalidArgument;
  // One call removes one entry: if two items were added with tag 7, the second stays until the
  // next call. The target plays no part in the match.
  for (size_t i = size_t(FItems.HostCount); i < FItems.size(); ++i)
    if (!(FItems[i].Flags & mfHostEntry) && FItems.Infos[i].Item.tag == Item->tag) {
      FItems.Erase(i);
      return kResultOk;
    }
  return kResultFalse;
}

tresult TVST3ContextMenu::popup(UCoord X, UCoord Y) {
  TVST3Plugin* Plugin = FHandler ? FHandler->GetPlugin() : nullptr;
  if (!Plugin) return kResultFalse;
  const TBaseAudioPluginEditor* Editor = FirstEditorOf(*Plugin);
  // The editor's offset turns (X, Y) into a position in the parent window: with the editor at left
  // 200, an X of 30 becomes 230. Without an editor the values pass unchanged.
  ShowAndChoose(*Plugin, FItems, this, (Editor ? Editor->GetLeft() : 0) + X, (Editor ? Editor->GetTop() : 0) + Y);
  return kResultOk;
}

tresult TVST3ComponentHandler3::queryInterface(const TUID Iid, void** Obj) {
  // While attached, the plugin answers for the handler's interfaces; after Detach the handler
  // answers for itself.
  if (!FPlugin) return TVst3Object::queryInterface(Iid, Obj);
  return FPlugin->QueryInterface(Iid, Obj);
}

IContextMenu* TVST3ComponentHandler3::createContextMenu(IPlugView* View, const ParamID* Id) {
  if (!View || !Id || !FPlugin) return nullptr;
  TVST3ContextMenu* Menu = EntryFor(FMenus, this, *Id);
  TVST3MenuItemList& Items = Menu->GetItems();
  // A reused menu may still hold items and targets from its last use; they go before the host's
  // entries are read again.
  Items.Clear();
  Items.HostCount = AppendHostMenuEntries(Items, *FPlugin->GetHost(), ParamIndexOf(FPlugin, *Id));
  // Each host entry gets an empty record, so that the plugin items appended later have the same
  // index in both lists.
  Items.Infos.resize(Items.size());
  Menu->addRef();
  return Menu;
}

void TVST3ComponentHandler3::ReleaseTargets() {
  // The host's entries go as well, but the menus stay in FMenus, and createContextMenu fills them
  // again.
  for (TVST3ContextMenu* Menu : FMenus) Menu->GetItems().Clear();
}

void TVST3ComponentHandler3::Detach() {
  // The destructor calls this too; a second run finds FMenus empty and does nothing.
  FPlugin = nullptr;
  for (TVST3ContextMenu* Menu : FMenus) {
    // The plugin may still hold the menu after the release below, so its pointer to this handler
    // has to be cleared first.
    Menu->ClearHandler();
    Menu->GetItems().Clear();  // the targets go now, whoever still holds the menu
    Menu->release();
  }
  FMenus.clear();
}

// --- the host commands --------------------------------------------------------------

tresult TPresonusCommandList::getCommandInfo(int32 Index, CommandInfo* Info) {
  if (Index < 0 || Index >= getCommandCount()) return kResultFalse;
  if (!Info) return kInvalidArgument;
  *Info = CommandInfo{};
  const TMenuItemEntry& E = FItems[size_t(Index)];
  // The "&" marks are left out of the title: "&Reset" becomes "Reset".
  String Title;
  for (wchar_t C : E.Caption)
    if (C != L'&') Title += C;
  Vst3CopyText(Title, Info->title, 128);
  if (!(E.Flags & mfDisabled)) Info->flags |= kCanExecute;
  if (E.Flags & mfSeparator) Info->flags |= kCommandIsSeparator;
  if (E.Flags & mfChecked) Info->flags |= kCommandIsChecked;
  return kResultOk;
}

tresult TPresonusCommandList::executeCommand(int32 Index) {
  TVST3Plugin* Plugin = FHandler ? FHandler->GetPlugin() : nullptr;
  if (Index < 0 || Index >= getCommandCount() || !Plugin) return kResultFalse;
  const TMenuItemEntry& E = FItems[size_t(Index)];
  // The command goes straight to the host, without a menu being shown or ContextMenuChoice being
  // called.
  Plugin->GetHost()->PerformParamMenuCommand(E.Command[0], E.Command[1]);
  return kResultOk;
}

tresult TPresonusHostCommandHandler::queryInterface(const TUID Iid, void** Obj) {
  if (!FPlugin) return TVst3Object::queryInterface(Iid, Obj);
  return FPlugin->QueryInterface(Iid, Obj);
}

ICommandList* TPresonusHostCommandHandler::createParamCommands(ParamID Tag) {
  if (!FPlugin) return nullptr;
  TPresonusCommandList* List = EntryFor(FLists, this, Tag);
  // These entries carry no targets, so emptying the list needs no releases.
  List->GetItems().clear();
  AppendHostMenuEntries(List->GetItems(), *FPlugin->GetHost(), ParamIndexOf(FPlugin, Tag));
  List->addRef();
  return List;
}

tresult TPresonusHostCommandHandler::popupCommandMenu(ICommandList* List, int32 X, int32 Y, IPlugView* View) {
  // List is only compared by address and is not used before it is found among our own. The cast
  // makes both sides pointers to the same interface.
  const auto Found = std::find_if(FLists.begin(), FLists.end(),
                                  [List](TPresonusCommandList* L) { return static_cast<ICommandList*>(L) == List; });
  if (!List || Found == FLists.end() || !FPlugin) return kResultFalse;
  POINT P{X, Y};
  if (const TBaseAudioPluginEditor* Editor = FirstEditorOf(*FPlugin)) {
    if (View) {
      P.x += Editor->GetLeft();
      P.y += Editor->GetTop();
    } else if (Editor->GetParentWindow()) {
      // Screen coordinates are converted to the parent window's, the same frame that the editor's
      // offset leads to in the other branch.
      ScreenToClient(Editor->GetParentWindow(), &P);
    }
  }
  ShowAndChoose(*FPlugin, (*Found)->GetItems(), *Found, P.x, P.y);
  return kResultOk;
}

void TPresonusHostCommandHandler::Detach() {
  FPlugin = nullptr;
  // As with the menus, each list forgets this handler before our reference goes, because a caller
  // may keep the list longer.
  for (TPresonusCommandList* List : FLists) {
    List->ClearHandler();
    List->release();
  }
  FLists.clear();
}
