#include "SkinMessageBox.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ButtonElement.h"
#include "PopupWindow.h"
#include "RuntimeText.h"
#include "TextElement.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The box's two pictures, embedded as PNG files.
extern const unsigned char kMessageBoxFrameBytes[];
extern const size_t kMessageBoxFrameSize;
extern const unsigned char kMessageBoxIconsBytes[];
extern const size_t kMessageBoxIconsSize;

namespace {

const wchar_t kFlags[] = L"Lk_Wnd_Flags", kKind[] = L"Lk_SkinUI_MsgBox";

constexpr int kStartWidth = 320, kStartHeight = 150;
constexpr int kButtonWidth = 70, kButtonStep = 75;

// The tag every button carries: the box, the button's code and its position,
// joined by "|".
struct ButtonTag {
  uintptr_t box = 0;
  int code = 0, position = 0;
};

Text MakeTag(HWND box, int code, int position) {
  return std::to_wstring(reinterpret_cast<uintptr_t>(box)) + L"|" + std::to_wstring(code) + L"|" +
         std::to_wstring(position);
}

// Exactly three decimal parts, or nothing (a bar at the end leaves an empty
// last part).
std::optional<ButtonTag> ParseTag(const Text& tag) {
  const std::vector<Text> parts = rt::Split(tag, L"|");
  if (parts.size() != 3 || tag.back() == L'|') return std::nullopt;
  ButtonTag out;
  try {
    size_t used = 0;
    out.box = static_cast<uintptr_t>(std::stoull(parts[0], &used));
    if (used != parts[0].size()) return std::nullopt;
    out.code = std::stoi(parts[1], &used);
    if (used != parts[1].size()) return std::nullopt;
    out.position = std::stoi(parts[2], &used);
    if (used != parts[2].size()) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return out;
}

GpBitmap* LoadEmbedded(const unsigned char* bytes, size_t size) {
  return LoadImageFromBytes(ByteSet(bytes, bytes + size));
}

void DrawBand(GpGraphics* g, GpImage* image, float x, float y, float w, float h, float sy, float sh) {
  if (w <= 0 || h <= 0) return;
  GdipDrawImageRectRect(g, image, x, y, w, h, 0, sy, 1, sh, UnitPixel, nullptr, nullptr, nullptr);
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

SkinOptions LookOf(HWND owner, const MessageBoxOptions& o, GpImage* picture) {
  SkinOptions s;
  s.captionFlags = o.captionFlags;
  s.resizable = false;
  if (o.ownLook) {
    s.image = picture;
    s.colour = o.colour;
    s.alpha = o.alpha.value_or(-1);
    s.closeEffectParameter = o.closeEffectParameter.value_or(s.closeEffectParameter);
    s.blur = o.blur.value_or(o.alpha.has_value() && OsMajorVersion() > 5);
    s.margins = o.margins;
    return s;
  }
  if (SkinWindow* ownerSkin = SkinWindow::FromWindow(owner)) {
    s.alpha = ownerSkin->WindowAlpha();
    s.initialPresent = ownerSkin->InitialPresent();
    s.blur = ownerSkin->Blur();
    s.margins = ownerSkin->Margins();
    // The owner's close effect, except that none at all becomes the fade.
    const int close = ownerSkin->CloseEffectParameter();
    s.closeEffectParameter = close == 1 ? 7 : close;
    s.dragByBackground = true;
    return s;
  }
  s.colour = 0xFF8800;
  s.alpha = 210;
  return s;
}

}  // namespace

std::vector<MessageBoxButton> MessageBoxButtons(int set) {
  switch (set) {
    case 1: return {{L"取消", mrCancel}, {L"确认", mrConfirm}};
    case 2: return {{L"忽略", mrIgnore}, {L"重试", mrRetry}, {L"放弃", mrAbort}};
    case 3: return {{L"取消", mrCancel}, {L"否(&N)", mrNo}, {L"是(&Y)", mrYes}};
    case 4: return {{L"否(&N)", mrNo}, {L"是(&Y)", mrYes}};
    case 5: return {{L"取消", mrCancel}, {L"重试", mrRetry}};
    default: return {{L"确认", mrConfirm}};
  }
}

int MessageBoxIconOffset(UINT kind) {
  switch (kind) {
    case MB_ICONWARNING: return 40;
    case MB_ICONQUESTION: return 80;
    case MB_ICONINFORMATION: return 120;
    case 0x80: return 160;
    default: return 0;  // MB_ICONERROR and anything else
  }
}

void PaintMessageBox(HWND window, GpGraphics* g, int width, int height) {
  // Loaded for each paint: a box paints a few times in its life.
  if (GpBitmap* frame = LoadEmbedded(kMessageBoxFrameBytes, kMessageBoxFrameSize)) {
    const float w = static_cast<float>(width - 14);
    DrawBand(g, frame, 7, 7, w, 96, 0, 96);
    // A negative source height draws those rows mirrored.
    DrawBand(g, frame, 7, 103, w, static_cast<float>(height - 145), 97, -21);
    DrawBand(g, frame, 7, static_cast<float>(height - 42), w, 35, 129, 31);
    GdipDisposeImage(frame);
  }
  const auto kind = static_cast<UINT>(WindowValue(window, kKind));
  if (WindowValue(window, kFlags) != pwMessageBox || kind == 0) return;
  if (GpBitmap* icons = LoadEmbedded(kMessageBoxIconsBytes, kMessageBoxIconsSize)) {
    GdipDrawImageRectRect(g, icons, 30, 40, 40, 40, static_cast<REAL>(MessageBoxIconOffset(kind)), 0, 40, 40,
                          UnitPixel, nullptr, nullptr, nullptr);
    GdipDisposeImage(icons);
  }
}

void OnMessageBoxSized(SkinWindow& skin, int width, int height) {
  for (Element* e = skin.FirstElement(); e; e = e->NextSibling()) {
    if (e->Id() != kPlainButtonId) continue;
    const auto tag = ParseTag(e->SecondText());
    if (!tag) continue;
    e->Move(static_cast<float>(width - kButtonStep * tag->position - 10), static_cast<float>(height - 35), 0, 0,
            mvX | mvY);
  }
}

int ShowMessageBox(HWND owner, const Text& text, const MessageBoxOptions& o) {
  // The result lives here, in the box's own frame; a button's tag only says
  // which code it stands for.
  int result = mrCancel;

  RECT around = WorkArea();
  if (o.centreOnOwner && owner && IsWindow(owner)) GetWindowRect(owner, &around);
  int width = kStartWidth, height = kStartHeight;
  int x = around.left + (around.right - around.left - width) / 2;
  const int y0 = around.top + (around.bottom - around.top - height) / 2;
  int y = y0;
  ElementRect textRect = o.kind == 0 ? ElementRect{30, 43, static_cast<float>(width - 60), static_cast<float>(height - 100)}
                                     : ElementRect{85, 43, static_cast<float>(width - 120), static_cast<float>(height - 100)};
  const float marginWidth = width - textRect.width, marginHeight = height - textRect.height;

  ToolkitWindowOptions wo;
  wo.parent = owner;
  wo.title = o.title;
  wo.x = x;
  wo.y = y;
  wo.width = width;
  wo.height = height;
  const HWND box = CreateToolkitWindow(wo);
  if (!box) return result;
  SetWindowValue(box, kFlags, pwMessageBox);
  SetWindowValue(box, kKind, static_cast<intptr_t>(o.kind));

  GpBitmap* picture = o.ownLook && !o.picture.empty() ? LoadImageFromBytes(o.picture) : nullptr;
  SkinWindow skin;
  skin.OnBackground = [](SkinWindow& s, GpGraphics* g) {
    PaintMessageBox(s.Window(), g, s.WindowSize().cx, s.WindowSize().cy);
  };
  skin.AttachSkin(box, LookOf(owner, o, picture));
  if (o.closeEffectKind) skin.SetCloseEffectKind(*o.closeEffectKind);
  skin.OnMessage = PopupWindowHook;
  skin.OnSize = OnMessageBoxSized;

  // A text that does not fit widens and heightens the box, which stays centred.
  if (DefaultFont && skin.Composed().graphics) {
    const RectF layout(0, 0, 0, 0);
    RectF measured;
    GdipMeasureString(skin.Composed().graphics, text.c_str(), -1, DefaultFont, &layout, nullptr, &measured, nullptr,
                      nullptr);
    bool grow = false;
    if (measured.Width > textRect.width) {
      width = static_cast<int>(measured.Width + marginWidth);
      x = around.left + (around.right - around.left - width) / 2;
      textRect.width = measured.Width + 10;
      grow = true;
    }
    if (measured.Height > textRect.height) {
      height = static_cast<int>(measured.Height + marginHeight);
      y = around.top + (around.bottom - around.top - height) / 2;
      textRect.height = measured.Height + 5;
      grow = true;
    }
    if (grow) MoveWindow(box, x, y, width, height, FALSE);
    // One line sits a little lower, level with the icon's middle.
    if (measured.Height < 30) textRect.y += 4;
  }

  const std::vector<MessageBoxButton> set = MessageBoxButtons(o.buttons);
  std::vector<Text> texts;
  for (size_t i = 0; i < set.size(); ++i)
    texts.push_back(o.buttonTexts && i < o.buttonTexts->size() ? (*o.buttonTexts)[i] : Text(set[i].text));
  if (o.buttonTexts) *o.buttonTexts = texts;

  std::vector<std::unique_ptr<ButtonElement>> buttons;
  const float buttonHeight = o.buttonClass ? 26.0f : 24.0f;
  const auto onButton = [box, &result](Element*, Element* button, UINT, WPARAM, LPARAM) {
    const auto tag = ParseTag(button->SecondText());
    if (!tag || tag->box != reinterpret_cast<uintptr_t>(box)) return;
    result = tag->code;
    PostMessageW(box, WM_CLOSE, 0, 0);
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    buttons.push_back(o.buttonClass ? std::make_unique<ButtonElement>() : std::make_unique<PlainButtonElement>());
    ButtonElement& b = *buttons.back();
    if (!b.Create(box, static_cast<float>(width - kButtonStep * position - 8), static_cast<float>(height - 35),
                  kButtonWidth, buttonHeight, texts[i]))
      continue;
    b.SetSecondText(MakeTag(box, set[i].code, position));
    // Mouse, Enter, Space and the mnemonic all reach a button as a click.
    b.RegisterEvent(emClick, onButton);
  }
  const int focus = std::clamp(o.defaultButton, 1, static_cast<int>(buttons.size()));
  if (!buttons.empty()) skin.SetFocusElement(buttons[focus - 1].get());

  TextElement message;
  message.CreateText(box, textRect.x, textRect.y, textRect.width, textRect.height, text);
  if (o.afterLayout) o.afterLayout(box, width, height);

  if (o.kind != 0 && o.playSound) MessageBeep(o.kind);
  skin.ShowWithEffect(o.showEffect);
  SetForegroundWindow(box);
  SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // A WM_QUIT ends the box too; the loop outside sees it again.
  if (!RunModalLoop(box, true) && IsWindow(box)) DestroyWindow(box);
  if (picture) GdipDisposeImage(picture);
  return result;
}
