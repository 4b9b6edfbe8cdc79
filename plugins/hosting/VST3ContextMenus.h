// Context menus of a VST 3 plugin's parameters and the host's command lists: the
// workstation's own parameter entries (fetched from the wrapper's host) and, in a
// context menu, the plugin's items. The host shows a list; the choice comes back to
// the plugin (TVST3Plugin::ContextMenuChoice).
//
// Each handler keeps one menu (or command list) per parameter id and holds a
// reference to it of its own, so a menu that the plugin releases after a choice
// lives on for the next request of its parameter. Showing a menu takes another
// reference, which the choice gives back.
#pragma once

#include <vector>

#include "AudioPlug.h"
#include "Vst3Base.h"

class TVST3Plugin;
class TVST3ComponentHandler3;
class TVST3ContextMenu;
class TPresonusHostCommandHandler;
class TPresonusCommandList;

// A plugin's item of a context menu, with its target (add-ref'd while listed).
struct TVST3ParamMenuInfo {
  vst3::IContextMenuItem Item{};
  vst3::IContextMenuTarget* Target = nullptr;
};

// The entries of a context menu; Infos runs beside the entries (empty for a host entry).
class TVST3MenuItemList : public TMenuItemList {
 public:
  explicit TVST3MenuItemList(TVST3ContextMenu* Menu) : FMenu(Menu) {}
  ~TVST3MenuItemList() override { Clear(); }
  TVST3MenuItemList(const TVST3MenuItemList&) = delete;
  TVST3MenuItemList& operator=(const TVST3MenuItemList&) = delete;
  TVST3ContextMenu* GetMenu() const { return FMenu; }
  // Every entry goes; the targets are released.
  void Clear();
  void Append(const TMenuItemEntry& Entry, const TVST3ParamMenuInfo& Info);
  void Erase(size_t Index);

  std::vector<TVST3ParamMenuInfo> Infos;
  int32_t HostCount = 0;  // the first HostCount entries are the host's

 private:
  TVST3ContextMenu* FMenu;
};

class TPresonusMenuItemList : public TMenuItemList {
 public:
  explicit TPresonusMenuItemList(TPresonusCommandList* List) : FList(List) {}
  TPresonusCommandList* GetList() const { return FList; }

 private:
  TPresonusCommandList* FList;
};

// The host's entries for a parameter (index -1: none), appended to List: each
// marked mfHostEntry, with the parameter and the entry number as its commands. A
// host that never ends its list is cut off after MaxHostMenuEntries. Gives the count.
constexpr int32_t MaxHostMenuEntries = 1000;
int32_t AppendHostMenuEntries(TMenuItemList& List, TAudioPluginHostIf& Host, int32_t ParamIndex);

class TVST3ContextMenu : public TVst3Object<vst3::IContextMenu> {
 public:
  TVST3ContextMenu(TVST3ComponentHandler3* Handler, vst3::ParamID Id) : FHandler(Handler), FId(Id), FItems(this) {}
  vst3::int32 VST3CALL getItemCount() override { return vst3::int32(FItems.size()); }
  // kInvalidArgument outside the entries, kResultFalse for a host entry.
  vst3::tresult VST3CALL getItem(vst3::int32 Index, vst3::IContextMenuItem* Item,
                                 vst3::IContextMenuTarget** Target) override;
  vst3::tresult VST3CALL addItem(const vst3::IContextMenuItem* Item, vst3::IContextMenuTarget* Target) override;
  // The plugin entry of the item's tag; kResultFalse when there is none.
  vst3::tresult VST3CALL removeItem(const vst3::IContextMenuItem* Item, vst3::IContextMenuTarget* Target) override;
  // (X, Y) relative to the plugin's editor.
  vst3::tresult VST3CALL popup(vst3::UCoord X, vst3::UCoord Y) override;

  vst3::ParamID GetId() const { return FId; }
  TVST3MenuItemList& GetItems() { return FItems; }
  void ClearHandler() { FHandler = nullptr; }

 protected:
  ~TVST3ContextMenu() override = default;

 private:
  TVST3ComponentHandler3* FHandler;
  vst3::ParamID FId;
  TVST3MenuItemList FItems;
};

class TVST3ComponentHandler3 : public TVst3Object<vst3::IComponentHandler3> {
 public:
  explicit TVST3ComponentHandler3(TVST3Plugin* Plugin) : FPlugin(Plugin) {}
  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override;
  // The menu of the id, made or reused and filled with the host's entries afresh;
  // add-ref'd for the caller. Nil without a view or an id.
  vst3::IContextMenu* VST3CALL createContextMenu(vst3::IPlugView* View, const vst3::ParamID* Id) override;
  // The plugin is going: the menus are let go and nothing reaches it any more.
  void Detach();
  // Every menu loses the plugin's entries (and the targets their references).
  void ReleaseTargets();
  TVST3Plugin* GetPlugin() const { return FPlugin; }

 protected:
  ~TVST3ComponentHandler3() override { Detach(); }

 private:
  TVST3Plugin* FPlugin;
  std::vector<TVST3ContextMenu*> FMenus;
};

class TPresonusCommandList : public TVst3Object<vst3::ICommandList> {
 public:
  TPresonusCommandList(TPresonusHostCommandHandler* Handler, vst3::ParamID Id)
      : FHandler(Handler), FId(Id), FItems(this) {}
  vst3::int32 VST3CALL getCommandCount() override { return vst3::int32(FItems.size()); }
  // The title without "&", at most 127 characters; kResultFalse outside the entries.
  vst3::tresult VST3CALL getCommandInfo(vst3::int32 Index, vst3::CommandInfo* Info) override;
  vst3::tresult VST3CALL executeCommand(vst3::int32 Index) override;

  vst3::ParamID GetId() const { return FId; }
  TPresonusMenuItemList& GetItems() { return FItems; }
  void ClearHandler() { FHandler = nullptr; }

 protected:
  ~TPresonusCommandList() override = default;

 private:
  TPresonusHostCommandHandler* FHandler;
  vst3::ParamID FId;
  TPresonusMenuItemList FItems;
};

class TPresonusHostCommandHandler : public TVst3Object<vst3::IHostCommandHandler> {
 public:
  explicit TPresonusHostCommandHandler(TVST3Plugin* Plugin) : FPlugin(Plugin) {}
  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override;
  // The list of the id, made or reused and filled afresh; add-ref'd for the caller.
  vst3::ICommandList* VST3CALL createParamCommands(vst3::ParamID Tag) override;
  // Only for a list of ours. With a view (X, Y) are relative to the editor, without
  // one they are screen coordinates.
  vst3::tresult VST3CALL popupCommandMenu(vst3::ICommandList* List, vst3::int32 X, vst3::int32 Y,
                                          vst3::IPlugView* View) override;
  void Detach();
  TVST3Plugin* GetPlugin() const { return FPlugin; }

 protected:
  ~TPresonusHostCommandHandler() override { Detach(); }

 private:
  TVST3Plugin* FPlugin;
  std::vector<TPresonusCommandList*> FLists;
};
