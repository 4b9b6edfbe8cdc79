#pragma once
// The element base: every windowless visual part of a skinned window. An
// element owns an ARGB canvas of its own size, lives in a tree of siblings and
// children anchored in its skinned window, and is composed into the window's
// back buffer whenever its area is redrawn. Its class draws the canvas and
// answers messages in HandleMessage; the program adds handlers to its event
// table.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "MessageDispatch.h"
#include "SkinGeometry.h"
#include "ToolkitGdiplus.h"
#include "ValueForms.h"

class SkinWindow;
class Element;

// An event-table handler; parent is null for a top-level element. Its result
// is not used.
using ElementEvent =
    std::function<void(Element* parent, Element* element, UINT message, WPARAM wParam, LPARAM lParam)>;

struct ElementOptions {
  int id = 0;  // passed to the window's hooks; kNoCanvasId: no canvas of its own
  bool visible = true;
  bool focusable = true;
  HCURSOR cursor = nullptr;  // shown while hovered; null: the window's cursor
  int systemCursor = 0;      // a system cursor id (IDC_*), used in place of cursor
  int transitionInterval = 0;  // milliseconds per transition frame; 0: no transitions
  int transitionFrames = 0;
  int style = 0;  // kept for the element's class
  Text text;      // the element's text from the start, so its first look has it
};

// An element with this id keeps a 1 x 1 canvas whatever its size.
constexpr int kNoCanvasId = 21;

// What emTransitionPaint carries while a transition runs.
struct ElementPaintInfo {
  GpGraphics* target;    // the window's back buffer
  GpGraphics* graphics;  // the element's canvas
  GpBitmap* canvas;      // the new look
  GpBitmap* overlay;     // the old look
  ElementRect rect;
  int counter, frames, alpha;
};

enum MoveWhich : unsigned { mvX = 1, mvY = 2, mvWidth = 4, mvHeight = 8, mvAll = 15 };

class Element {
 public:
  Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  // Destroys a created element. By then a derived class is gone already, so a
  // class that frees things on WM_DESTROY calls Destroy() in its own destructor.
  virtual ~Element();

  // Creates the element as a top-level element of a skinned window, or as the
  // last child of a created element. Dispatches 1 (created) and WM_PAINT
  // (wParam canvas, lParam graphics) so the class draws its first look.
  // Null when the window is not skinned, or the parent is not created.
  Element* Create(HWND window, const ElementRect& rect, const ElementOptions& options = {});
  Element* Create(Element* parent, const ElementRect& rect, const ElementOptions& options = {});
  // Children first; dispatches 2 (destroy). The object stays usable for
  // another Create.
  void Destroy();
  bool IsCreated() const { return FSkin != nullptr; }

  HWND Window() const { return FWindow; }
  SkinWindow* Skin() const { return FSkin; }
  Element* Parent() const { return FParent; }
  Element* FirstChild() const { return FFirstChild; }
  Element* LastChild() const { return FLastChild; }
  Element* PreviousSibling() const { return FPrev; }
  Element* NextSibling() const { return FNext; }
  // Moves the element to the end of the parent's children (null: to the end
  // of the window's top-level elements). False for an element of another
  // window or one inside this element.
  bool SetParent(Element* parent);
  // To the end of its sibling list, so it is drawn over its siblings.
  void BringToFront();
  void Unlink();

  int Id() const { return FId; }
  ElementRect Rect() const { return FRect; }
  ElementRect PreviousRect() const { return FPrevRect; }
  // Takes x, y, width and height by the bits of which. A size change makes a
  // new canvas and repaints it; the window repaints the old and new area.
  void Move(float x, float y, float width, float height, unsigned which = mvAll);
  void SetX(float v) { Move(v, 0, 0, 0, mvX); }
  void SetY(float v) { Move(0, v, 0, 0, mvY); }
  void SetWidth(float v) { Move(0, 0, v, 0, mvWidth); }
  void SetHeight(float v) { Move(0, 0, 0, v, mvHeight); }

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool disabled);
  bool Focusable() const { return FFocusable; }
  void SetFocusable(bool focusable) { FFocusable = focusable; }
  // Focusable, enabled, shown, and its class answers 1 to emCanFocus.
  bool CanFocus();
  bool UpdatesEnabled() const { return FUpdatesEnabled; }
  void SuspendUpdates() { FUpdatesEnabled = false; }
  void ResumeUpdates() { FUpdatesEnabled = true; }

  const Text& GetText() const { return FText; }
  void SetText(const Text& text, bool notify = false);
  const Text& SecondText() const { return FSecondText; }
  void SetSecondText(const Text& text) { FSecondText = text; }

  int Alpha() const { return FAlpha; }
  void SetAlpha(int alpha, bool notify = true, bool redraw = true);
  HCURSOR Cursor() const { return FCursor; }
  void SetCursor(HCURSOR cursor) { FCursor = cursor; }
  void SetSystemCursor(int id);
  int Style() const { return FStyle; }
  void SetStyle(int style) { FStyle = style; }

  int TransitionFrames() const { return FTransitionFrames; }
  void SetTransitionFrames(int frames, std::optional<int> interval = {});
  int TransitionInterval() const { return FTransitionInterval; }
  void SetTransitionInterval(int interval) { FTransitionInterval = interval; }
  int TransitionCounter() const { return FTransitionCounter; }

  GpBitmap* Canvas() const { return FCanvas; }
  GpGraphics* Graphics() const { return FGraphics; }

  // Appends a pair to the event table; the first pair of a message wins. A
  // pair for WM_LBUTTONDBLCLK fires on the button-down a double click becomes.
  void RegisterEvent(UINT message, ElementEvent handler);
  // Sends the class WM_PAINT so it redraws its canvas.
  void Repaint();
  // Asks the window to redraw the element's area (posted, drawn at once when
  // it arrives).
  void Invalidate();
  // Through the window, from any thread: the message arrives at the element on
  // the window's thread. Send gives the dispatch result, Post whether posted.
  LRESULT SendElementMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool PostElementMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Called by a class before it draws a new look: stops a running transition,
  // keeps the old look when a transition will run, clears the canvas. Gives
  // the canvas graphics.
  GpGraphics* BeginTransition();
  // Called after the class drew the new look: a plain redraw, or the
  // cross-fade from the old look over the transition frames.
  void StartTransition();

  // Composes the visible elements of a sibling chain that meet the area, each
  // followed by its children clipped to it.
  static void PaintElements(Element* first, const ElementRect& area, GpGraphics* target);

  // The class handler's answer, then the first matching pair of the event table
  // is called (DispatchElementMessage).
  LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The class handler. Classes answer -1 for what they do not handle.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Called when SetText is asked to notify.
  virtual void TextChanged() {}

 private:

  Element* CreateIn(SkinWindow* skin, Element* parent, const ElementRect& rect, const ElementOptions& options);
  void MakeCanvas();
  void FreeCanvas();
  void Shift(float dx, float dy);
  void PaintSelf(GpGraphics* target);
  bool TransitionRunning() const;
  void StopTransition();
  void TransitionStep();
  static void CALLBACK TransitionTimerProc(HWND window, UINT, UINT_PTR id, DWORD);
  UINT_PTR TransitionTimerId() const { return reinterpret_cast<UINT_PTR>(this) + 1; }

  HWND FWindow = nullptr;
  SkinWindow* FSkin = nullptr;
  Element* FParent = nullptr;
  bool FVisible = true;
  bool FDisabled = false;
  bool FFocusable = true;
  bool FUpdatesEnabled = true;
  HCURSOR FCursor = nullptr;
  std::vector<std::pair<UINT, ElementEvent>> FEvents;
  ElementRect FRect;
  Text FText;
  Text FSecondText;
  int FId = 0;
  Element* FFirstChild = nullptr;
  Element* FLastChild = nullptr;
  Element* FPrev = nullptr;
  Element* FNext = nullptr;
  int FTransitionCounter = 0;
  GpBitmap* FCanvas = nullptr;
  GpGraphics* FGraphics = nullptr;
  int FAlpha = 255;
  GpBitmap* FOverlay = nullptr;
  int FTransitionInterval = 0;
  ElementRect FPrevRect;
  int FTransitionFrames = 0;
  int FStyle = 0;
};

// Draws the image over the rectangle at the alpha (0-255): 255 as it is,
// below through a colour matrix, 0 not at all.
void DrawImageAlpha(GpGraphics* graphics, GpImage* image, const ElementRect& rect, int alpha);
