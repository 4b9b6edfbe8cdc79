/*
 * Fills a popup menu from a list of entries and runs it until the user has chosen or dismissed it.
 * Every item carries its entry's index as its tag, the click handler reads that tag back, and the
 * range test at the end turns anything that is no index of the list into -1.
 */
#include "SynthEditorMenus.h"

#include "Menus.h"
#include "QuickPopup.h"

void FillPopupMenu(TMenuItem* Root, const TMenuItemList& Items, const TNotifyEvent& OnClick) {
  for (size_t i = 0; i < Items.size(); ++i) {
    const TMenuItemEntry& E = Items[i];
    const bool Line = (E.Flags & mfSeparator) || E.Caption == L"-";
    TQuickMenuItem* Item = NewQuickMenuItem(Root, -1, Line ? String(L"-") : E.Caption, OnClick);
    Item->SetTag(intptr_t(i));
    Item->SetEnabled(!(E.Flags & mfDisabled));
    Item->SetChecked((E.Flags & mfChecked) != 0);
    if ((E.Flags & mfNewColumn) && i > 0) Item->SetBreak(mbBarBreak);
  }
}

TQuickPopupMenu* NewEntryMenu(TComponent* Owner) { return new TQuickPopupMenu(Owner); }

int32_t RunEntryMenu(TQuickPopupMenu* Menu, const TMenuItemList& Items, int32_t ScreenX, int32_t ScreenY) {
  if (!Menu || Items.empty() || QuickPopup::IsPopupActive()) return -1;
  int32_t Chosen = -1;
  Menu->GetItems()->Clear();
  FillPopupMenu(Menu->GetItems(), Items,
                [&Chosen](TObject* Sender) { Chosen = int32_t(static_cast<TMenuItem*>(Sender)->GetTag()); });
  Menu->PopupAt(ScreenX, ScreenY, nullptr, nullptr);
  // The chosen item's click is the command the menu posted as it closed.
  MSG M;
  while (PeekMessageW(&M, MenuCommands::Window(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessageW(&M);
  // The items' click handlers hold a reference to the local Chosen, so the items are cleared
  // before this call returns.
  Menu->GetItems()->Clear();
  return Chosen >= 0 && size_t(Chosen) < Items.size() ? Chosen : -1;
}
