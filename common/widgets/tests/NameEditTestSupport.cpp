/*
 * Runs test scripts against a modal dialog from within its own message loop. A global environment
 * starts the control library before the tests and stops it after them. The timer callback receives
 * no object, so it finds the current script through Running, which the newest script takes over.
 * Input is posted, so the dialog handles it only after the script gives control back to a loop.
 */
#include "NameEditTestSupport.h"

namespace {

class TNameEditEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
    AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TNameEditEnvironment());

TDialogScript* Running = nullptr;

TNameEditForm* ShownDialog() {
  for (int I = 0; I < Screen.GetFormCount(); ++I)
    if (auto* F = dynamic_cast<TNameEditForm*>(Screen.GetForms(I)); F && F->HandleAllocated() && IsWindowVisible(F->GetHandle()))
      return F;
  return nullptr;
}

}  // namespace

void TypeInto(TNameEditForm* F, const String& Text) {
  for (wchar_t C : Text) PostMessageW(F->NameEdit->GetHandle(), WM_CHAR, C, 1);
}

void PressKey(TNameEditForm* F, WORD Key) {
  // Bits 16 to 23 hold the scan code and the low word a repeat count of 1; the key-up adds bits 30
  // and 31.
  const LPARAM Scan = LPARAM(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16 | 1;
  PostMessageW(F->NameEdit->GetHandle(), WM_KEYDOWN, Key, Scan);
  PostMessageW(F->NameEdit->GetHandle(), WM_KEYUP, Key, Scan | 0xC0000000);
}

TDialogScript::TDialogScript(std::function<void(TNameEditForm*)> Script) : FScript(std::move(Script)) {
  Running = this;
  FTimer = SetTimer(nullptr, 0, 20, Tick);
}

TDialogScript::~TDialogScript() {
  KillTimer(nullptr, FTimer);
  if (Running == this) Running = nullptr;
}

void CALLBACK TDialogScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
  TDialogScript* S = Running;
  if (!S) return;
  TNameEditForm* F = ShownDialog();
  if (!F) return;
  if (!S->FRan) {
    // Set before the call, because a script that opens a popup runs a nested loop whose ticks come
    // back here.
    S->FRan = true;
    S->FRanAt = GetTickCount();
    S->FScript(F);
    return;
  }
  if (GetTickCount() - S->FRanAt > 10000 && !S->FTimedOut) {
    S->FTimedOut = true;
    QuickPopup::CloseActivePopup();
    F->SetModalResult(mrCancel);
  }
}
