#pragma once
// The editor form's popup menus: the shared popup menu of the control library run
// for a list of entries that a plugin (or the form) hands in. Kept apart from the
// form's unit, whose vector-form headers name the caption commands as the menus'
// headers name their shortcuts.
#include "AudioPlug.h"
#include "Classes.h"

class TMenuItem;
class TQuickPopupMenu;

// Fills Root with one item per entry, in order, each with its entry's index as tag
// and OnClick: flag 4 disables it, 1 checks it, 2 makes a separator (unless the
// caption is already "-"), 16 starts a new column from the second entry on.
void FillPopupMenu(TMenuItem* Root, const TMenuItemList& Items, const TNotifyEvent& OnClick);

TQuickPopupMenu* NewEntryMenu(TComponent* Owner);
// Shows Items in Menu at a screen point until the user chooses: the chosen entry's
// index, -1 for none (also while another menu of the process is open).
int32_t RunEntryMenu(TQuickPopupMenu* Menu, const TMenuItemList& Items, int32_t ScreenX, int32_t ScreenY);
