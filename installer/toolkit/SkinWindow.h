#pragma once
// The skinned window: turns an existing top-level Win32 window into a
// borderless, owner-drawn one. It keeps the window's two back buffers (the
// background, and the composed picture), routes the mouse and keyboard to the
// window's elements, builds the caption out of elements, lets the user size
// the window from its edges and move it by its background, and calls the
// hooks the program sets. The object is found through the window property
// "Lk_Wnd_Control".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "DrawGeometry.h"
#include "Element.h"
#include "RedrawQueue.h"
#include "ToolkitGdiplus.h"

class CaptionButton;
class PictureElement;
class TextElement;

struct SkinOptions {
  GpImage* image = nullptr;             // background picture, stretched over the window
  std::optional<uint32_t> colour;       // background 0x00BBGGRR; not given: the button face
  std::optional<int> captionFlags;      // CaptionFlag bits; not given: icon, title, close
                                        // and the window's own maximise/minimise
  int alpha = -1;                       // 0-255 makes a layered window of that alpha
  int closeEffectParameter = 7;
  bool initialPresent = true;
  std::optional<bool> resizable;        // not given: when the window had WS_THICKFRAME
  bool dragByBackground = true;
  std::optional<bool> blur;             // not given: on systems of major version 6
  RECT margins{};
};

// Element hooks: (window, element, wParam, lParam, element id).
using SkinHook = std::function<void(HWND, Element*, WPARAM, LPARAM, int)>;
// First look at every message; anything but -1 is the message's result.
using SkinMessageHook = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A back buffer: a 32-bit top-down DIB section in a memory DC, with a GDI+
// surface over the same pixels (premultiplied ARGB, as a layered window
// wants them).
struct SkinBackBuffer {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  void* bits = nullptr;
  GpBitmap* surface = nullptr;
  GpGraphics* graphics = nullptr;
  int width = 0, height = 0;
};

class SkinWindow : private RedrawTarget {
 public:
  SkinWindow();
  SkinWindow(const SkinWindow&) = delete;
  SkinWindow& operator=(const SkinWindow&) = delete;
  virtual ~SkinWindow();

  // The skinned window attached to the window, or null.
  static SkinWindow* FromWindow(HWND window);

  // False when the window is null, not a window, or already attached here.
  virtual bool AttachSkin(HWND window, const SkinOptions& options = {});
  // Undoes the attach (also on WM_DESTROY): destroys the window's elements,
  // restores the window procedure, releases the buffers.
  virtual void DetachSkin();

  HWND Window() const { return FWindow; }
  int CaptionFlags() const { return FCaptionFlags; }
  int WindowAlpha() const { return FAlpha; }
  bool Resizable() const { return FResizable; }
  bool Blur() const { return FBlur; }
  bool InitialPresent() const { return FInitialPresent; }
  RECT Margins() const { return FMargins; }
  SIZE WindowSize() const { return FSize; }
  bool DragByBackground() const { return FDragByBackground; }
  void SetDragByBackground(bool drag) { FDragByBackground = drag; }
  int CloseEffectParameter() const { return FCloseEffectParameter; }
  void SetCloseEffectParameter(int value) { FCloseEffectParameter = value; }
  int CloseEffectKind() const { return FCloseEffectKind; }
  void SetCloseEffectKind(int kind) { FCloseEffectKind = kind; }
  HCURSOR DefaultCursor() const { return FDefaultCursor; }
  // A cursor handle, or a system cursor id when isHandle is false.
  void SetSkinCursor(uintptr_t cursor, bool isHandle);

  Element* FocusElement() const { return FFocus; }
  Element* HoverElement() const { return FHover; }
  Element* PressedElement() const { return FPressed; }
  bool ButtonHeld() const { return FButtonHeld; }
  Element* FirstElement() const { return FFirst; }
  Element* LastElement() const { return FLast; }
  PictureElement* IconElement() const { return FIcon.get(); }
  TextElement* TitleElement() const { return FTitle.get(); }
  const std::vector<std::unique_ptr<CaptionButton>>& CaptionButtons() const { return FCaptionButtons; }

  // Moves the focus, telling the old and the new element and the hooks.
  void SetFocusElement(Element* element);
  // The topmost visible element at the point, children before their parent.
  Element* HitTest(float x, float y) const;
  // The created element of this window that the value names, or null: timer
  // ids and message parameters are checked against it before use.
  Element* LiveElement(uintptr_t value) const;

  // Composition: the background of the area, then the elements, into back
  // buffer 1; present also shows the area.
  void RedrawArea(const ElementRect& area, bool present) override;
  void Present(const ElementRect& area);
  void UpdateLayered() override;
  bool IsLayered() const override { return FAlpha != -1; }
  bool IsAttaching() const override { return FAttaching; }
  RedrawQueue& Queue() { return FQueue; }
  const SkinBackBuffer& Composed() const { return FBack1; }
  const SkinBackBuffer& Background() const { return FBack2; }

  // Repaints the background buffer (colour, picture, background hook), gives
  // the window its rounded region and blur, then repaints the whole window and
  // tells the elements (emBackgroundChanged).
  virtual void PaintBackground();
  // The background colour 0x00BBGGRR, the theme colour of the elements.
  uint32_t BackgroundColour() const { return FColour; }

  // Shows the window with an effect (ShowEffectFrames) over about durationMs;
  // kind 0 shows it plainly. Nothing while another effect runs.
  virtual void ShowWithEffect(int kind, int durationMs = 100);
  bool EffectRunning() const { return FInEffect; }

  SkinMessageHook OnMessage;
  SkinHook OnButtonDown, OnButtonUp, OnClick, OnDoubleClick, OnRightDown, OnRightUp;
  SkinHook OnHoverLeft, OnHoverEntered, OnFocusGained, OnFocusLost;
  // After the window changed size, before the buffers are made anew.
  std::function<void(SkinWindow&, int width, int height)> OnSize;
  // Paints over the background colour and picture.
  std::function<void(SkinWindow&, GpGraphics* background)> OnBackground;

  // The message table of a skinned window.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual LRESULT RedrawElement(Element* element, int mode);
  // The fade of the window before it hides on WM_CLOSE (CloseEffectFrames of
  // the close-effect kind); none with the close-effect parameter 1.
  virtual void PlayCloseEffect();
  virtual bool HandleMnemonicKey(WPARAM wParam, LPARAM lParam);
  virtual void HandleNavigationKey(WPARAM wParam, LPARAM lParam);
  virtual void ResizeSkinBuffers(WPARAM wParam, LPARAM lParam);
  virtual LRESULT RegisterMnemonic(WPARAM wParam, LPARAM lParam);
  virtual void RouteMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // True when the point is on a sizing edge (the message is then consumed).
  virtual bool EdgeSizing(UINT message, LPARAM lParam);
  virtual void LayoutCaption();
  virtual void TakeKeyboardFocus();

 private:
  friend class Element;
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void BuildCaption();
  void MakeBuffers();
  void FreeBuffers();
  void Adopt(Element* element);
  void Forget(Element* element);
  void StartMove();
  void ToggleZoom();
  void Hook(const SkinHook& hook, Element* element, WPARAM wParam, LPARAM lParam);
  void LeaveHover();
  void ChangeStyle(int index, LONG add, LONG remove);
  void ApplyBlur();
  // Plays the frames on the window as a layered window, serving the message
  // queue between them; stops early when the window goes away.
  void RunEffect(const std::vector<EffectFrame>& frames);
  void RecomposeAfterEffect(bool wasLayered);

  HWND FWindow = nullptr;
  WNDPROC FPrevious = nullptr;
  Element* FFocus = nullptr;
  Element* FHover = nullptr;
  Element* FPressed = nullptr;
  bool FButtonHeld = false;
  bool FAttaching = false;
  bool FMouseTracking = false;
  HDC FWindowDC = nullptr;
  SkinBackBuffer FBack1, FBack2;
  Element* FFirst = nullptr;
  Element* FLast = nullptr;
  std::unordered_set<const Element*> FLive;
  int FCaptionFlags = 0;
  HWND FToolTip = nullptr;
  int FCloseEffectParameter = 7;
  int FAlpha = -1;
  bool FResizable = false;
  bool FDragByBackground = true;
  int FCloseEffectKind = 0;
  SIZE FSize{};
  bool FBlur = false;
  bool FInitialPresent = true;
  HCURSOR FDefaultCursor = nullptr;
  RECT FMargins{};
  GpImage* FImage = nullptr;
  uint32_t FColour = 0;
  std::vector<std::pair<wchar_t, Element*>> FMnemonics;
  std::vector<std::unique_ptr<CaptionButton>> FCaptionButtons;
  std::unique_ptr<PictureElement> FIcon;
  std::unique_ptr<TextElement> FTitle;
  RedrawQueue FQueue;
  bool FInEffect = false;
  bool FCloseDeferred = false;  // a WM_CLOSE that came during the show effect
};

// A back buffer at the size, and its release.
void MakeBackBuffer(SkinBackBuffer& buffer, HDC windowDC, int width, int height);
void FreeBackBuffer(SkinBackBuffer& buffer);

// The rounded corners of every skinned window, for its region and its blur.
constexpr int kWindowCornerSize = 6;
