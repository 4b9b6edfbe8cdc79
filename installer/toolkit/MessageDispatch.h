#pragma once
// The toolkit's element messages and their delivery. Elements own no window:
// everything reaches them through DispatchElementMessage, called by the
// skinned window's procedure on the window's thread. Another thread reaches an
// element only by sending or posting through the window (emPacked).
#include <windows.h>

class Element;

// Private messages of the toolkit. Those marked "window" are sent to the
// skinned window; the others are dispatched to elements.
enum ElementMessage : UINT {
  emFocusGained = 0x2800,      // lParam: element that lost it (window: lParam element to focus)
  emFocusLost = 0x2801,        // lParam: element that gains it
  emMouseEnter = 0x2802,
  emMouseLeave = 0x2803,
  emClick = 0x2804,            // button released over the element it went down on
  emResized = 0x2805,          // canvas recreated at the new size
  emHidden = 0x2806,
  emShown = 0x2807,
  emTransitionPaint = 0x2808,  // lParam: ElementPaintInfo*; above 0 = the class drew it
  emMouseDown = 0x280A,        // -1 lets the focus move to the element
  emRegisterMnemonic = 0x280B, // window: wParam character, lParam element
  emUpdateLayered = 0x280D,    // window: present the layered window
  emDisabledLook = 0x280E,     // -1 (not handled) draws a disabled element at half alpha
  emRedraw = 0x2810,           // window: wParam RedrawMode, lParam element
  emMoved = 0x2811,            // window: wParam element, lParam 1 repaints old and new area
  emPacked = 0x2812,           // window: wParam element, lParam packed message
  emCanFocus = 0x2814,         // 1 = may take the focus
  emAlphaChanged = 0x2815,
  emBackgroundChanged = 0x2816,
  emTransitionStart = 0x2817,
  emTransitionEnd = 0x2818,
};

// wParam of the button-down that a double click turns into.
constexpr WPARAM kDoubleClickMark = 10086;

// The class handler's answer, then the first matching pair of the element's
// event table is called. Null gives 0.
LRESULT DispatchElementMessage(Element* element, UINT message, WPARAM wParam, LPARAM lParam);

// A message packed for delivery through the window (emPacked). Only blocks
// made here are ever unpacked: a forged emPacked from elsewhere is dropped.
struct PackedElementMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool sent;  // the sender waits and frees it; a posted block is freed on arrival
};
PackedElementMessage* PackElementMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool sent);
// True with the block's content in out when the value names a live block of
// the window; a posted block is freed by this.
bool UnpackElementMessage(HWND window, LPARAM block, PackedElementMessage& out);
// Frees a block (the sender's part after SendMessage, or a failed post).
void ReleasePackedMessage(PackedElementMessage* block);
// Frees the blocks still on their way to a window that goes away.
void DiscardPackedMessages(HWND window);
