#pragma once
// What the memo's window tests share: the control library started with the real
// font-cache stand-in and the DejaVu fonts, a shown form holding one memo, keys
// and characters posted to it as the system would deliver them, and the clipboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "Clipbrd.h"
#include "ControlsTestSupport.h"
#include "Forms.h"
#include "Foundation.h"
#include "QuickControls.h"
#include "QuickMemo.h"
#include "RealFontScope.h"

class TMemoEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // The font library first and last: the unit's fonts hold its objects.
    Fonts = std::make_unique<TRealFontScope>();
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
  }
  void TearDown() override {
    FoundationStop();
    Fonts.reset();
  }
  std::unique_ptr<TRealFontScope> Fonts;
};

inline void Pump() {
  PumpUntil([] { return true; });
}

// The modifier keys as GetKeyState answers them while a key is handled.
class THeldKeys {
public:
  THeldKeys(bool Ctrl, bool Shift) {
    GetKeyboardState(FSaved);
    BYTE K[256];
    memcpy(K, FSaved, sizeof(K));
    K[VK_CONTROL] = K[VK_LCONTROL] = Ctrl ? 0x80 : 0;
    K[VK_SHIFT] = K[VK_LSHIFT] = Shift ? 0x80 : 0;
    K[VK_MENU] = K[VK_LMENU] = 0;
    SetKeyboardState(K);
  }
  ~THeldKeys() { SetKeyboardState(FSaved); }

private:
  BYTE FSaved[256];
};

inline String ClipboardNow() {
  try {
    return Clipboard()->HasFormat(CF_UNICODETEXT) ? Clipboard()->GetAsText() : String(L"<none>");
  } catch (const Exception&) {
    return L"<busy>";
  }
}

inline void SetClipboardNow(const String* Text) {
  if (Text)
    Clipboard()->SetAsText(*Text);
  else
    Clipboard()->Clear();
}

// A shown form with one memo of 16-pixel DejaVu Sans at (10, 10).
class MemoWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(60, 60, 420, 260);
    Form->SetCaption(L"memo test");
    Root = new TQuickCustomControl(Form.get());
    Root->SetParent(Form.get());
    Root->SetAlign(alClient);
    QuickControls::SetPaintsItself(Root, true);
    M = MakeMemo<TQuickCustomMemo>(Root, 10, 10, 300, 120);
    M->SetOptions(QmBit(qmWordBreak));
    Form->Show();
    Pump();
    M->SetFocus();
    Pump();
  }
  void TearDown() override {
    M = nullptr;
    Form.reset();
    Pump();
  }
  template <class T>
  T* MakeMemo(TWinControl* Parent, int X, int Y, int W, int H) {
    auto* Memo = new T(Form.get());
    Memo->GetQuickFont()->SetFontFile("DejaVuSans");
    Memo->GetQuickFont()->SetHeight(16);
    Memo->SetParent(Parent);
    Memo->SetBounds(X, Y, W, H);
    Memo->SetColor(TColor(0x00FFFFFF));
    Memo->SetTabStop(true);
    return Memo;
  }
  // A key as the system delivers it to the focused memo: posted, then
  // dispatched through the class library's key pipeline.
  void Key(WPARAM VK, bool Ctrl = false, bool Shift = false) {
    THeldKeys Held(Ctrl, Shift);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK, 1);
    Pump();
    PostMessageW(GetFocus(), WM_KEYUP, VK, 0xC0000001);
    Pump();
  }
  void Type(const String& S) {
    for (wchar_t C : S) PostMessageW(GetFocus(), WM_CHAR, C, 1);
    Pump();
  }

  std::unique_ptr<TForm> Form;
  TQuickCustomControl* Root = nullptr;
  TQuickCustomMemo* M = nullptr;
};
