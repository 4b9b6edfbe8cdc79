#pragma once
// The toolkit's own message box: a skinned, topmost, modal window of the
// toolkit's class with a title, a text, an optional icon and one to three
// buttons. It plays the sound of its kind and gives back the code of the
// button pressed; Esc and the close box give the cancel code.
#include <functional>
#include <optional>
#include <vector>

#include <windows.h>

#include "SkinWindow.h"
#include "ValueForms.h"

// Result codes.
enum MessageBoxResult : int {
  mrConfirm = 0, mrCancel = 1, mrAbort = 2, mrRetry = 3, mrIgnore = 4, mrYes = 5, mrNo = 6
};

// Button sets 0-5, as the buttons are listed and laid out (the first one
// rightmost).
struct MessageBoxButton {
  const wchar_t* text;
  int code;
};
std::vector<MessageBoxButton> MessageBoxButtons(int set);

struct MessageBoxOptions {
  int buttons = 0;  // the button set; outside 0-5: set 0
  Text title = L"提示：";
  // A system message-box kind (MB_ICONWARNING and the like): the sound, and
  // the icon; 0 shows none.
  UINT kind = 0;
  // Called once the box is laid out, with (box window, width, height).
  std::function<void(HWND, int, int)> afterLayout;
  bool playSound = true;
  // Centred on the owner (when it is a live window) instead of the work area.
  bool centreOnOwner = false;
  int captionFlags = cfTitle | cfClose;
  // In: texts in place of the set's (as many as the set has buttons, the
  // rest stay the set's). Out: the texts the buttons got.
  std::vector<Text>* buttonTexts = nullptr;
  int defaultButton = 1;  // 1-based position of the button with the focus
  // The look from the fields below; otherwise the owner's skinned window's,
  // or the built-in one.
  bool ownLook = false;
  ByteSet picture;
  std::optional<uint32_t> colour;
  std::optional<int> alpha;
  std::optional<int> closeEffectParameter;
  std::optional<bool> blur;
  RECT margins{};
  int showEffect = 0;  // given to the skinned window's show effect
  std::optional<int> closeEffectKind;
  int buttonClass = 0;  // 0 plain buttons (70 x 24), else animated ones (70 x 26)
};

// Shows the box and returns when it is gone, with the pressed button's code
// (mrCancel when closed otherwise, or when it could not be made).
int ShowMessageBox(HWND owner, const Text& text, const MessageBoxOptions& options = {});

// The painter behind the box: the frame picture in three stretched bands,
// and the kind's icon at (30, 40).
void PaintMessageBox(HWND window, GpGraphics* graphics, int width, int height);
// Places the box's buttons along the bottom right edge for a new size.
void OnMessageBoxSized(SkinWindow& skin, int width, int height);
// Where in the icon strip the kind's icon lies.
int MessageBoxIconOffset(UINT kind);
