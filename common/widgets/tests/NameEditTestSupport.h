#pragma once
// What the name editor's and the combo box's tests share: the control library
// started once, a function run later from the loop, and the script that acts on
// the name editor's dialog once its modal run has shown it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CommonQuickControls2.h"
#include "Forms.h"
#include "LaterCall.h"
#include "Foundation.h"
#include "NameEdit.h"
#include "QuickControls.h"
#include "QuickFont.h"

// Posts the characters, as typed, to the name field.
void TypeInto(TNameEditForm* F, const String& Text);
// Posts a key press to the name field.
void PressKey(TNameEditForm* F, WORD Key);

// Waits, on a thread timer, for a name editor to show and runs Script on it once.
// A dialog still open 10 s after its script ran is cancelled and noted.
class TDialogScript {
public:
  explicit TDialogScript(std::function<void(TNameEditForm*)> Script);
  ~TDialogScript();
  bool Ran() const { return FRan; }
  bool TimedOut() const { return FTimedOut; }

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  std::function<void(TNameEditForm*)> FScript;
  UINT_PTR FTimer = 0;
  DWORD FRanAt = 0;
  bool FRan = false, FTimedOut = false;
};
