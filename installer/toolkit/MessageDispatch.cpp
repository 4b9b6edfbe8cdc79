#include "MessageDispatch.h"

#include <cwchar>
#include <mutex>
#include <unordered_set>

#include "CaptionButton.h"
#include "Element.h"
#include "SkinPresentation.h"
#include "SkinWindow.h"
#include "TextElement.h"

LRESULT DispatchElementMessage(Element* element, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!element) return 0;
  const LRESULT result = element->HandleMessage(message, wParam, lParam);
  for (const auto& [registered, handler] : element->FEvents) {
    // A double click reaches elements as a button-down marked 10086; only a
    // pair for WM_LBUTTONDBLCLK answers it.
    const bool match = registered == WM_LBUTTONDBLCLK
                           ? message == WM_LBUTTONDOWN && wParam == kDoubleClickMark
                           : registered == message;
    if (!match) continue;
    const ElementEvent call = handler;  // the handler may add pairs to the table
    if (call) call(element->FParent, element, message, wParam, lParam);
    break;
  }
  return result;
}

// Packed messages in flight, from any thread.
static std::mutex& PackedLock() {
  static std::mutex lock;
  return lock;
}
static std::unordered_set<PackedElementMessage*>& Packed() {
  static std::unordered_set<PackedElementMessage*> blocks;
  return blocks;
}

PackedElementMessage* PackElementMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
  auto* block = new PackedElementMessage{window, message, wParam, lParam, sent};
  std::lock_guard<std::mutex> lock(PackedLock());
  Packed().insert(block);
  return block;
}

bool UnpackElementMessage(HWND window, LPARAM value, PackedElementMessage& out) {
  auto* block = reinterpret_cast<PackedElementMessage*>(value);
  std::lock_guard<std::mutex> lock(PackedLock());
  auto it = Packed().find(block);
  if (it == Packed().end() || block->window != window) return false;
  out = *block;
  if (!block->sent) {
    Packed().erase(it);
    delete block;
  }
  return true;
}

void ReleasePackedMessage(PackedElementMessage* block) {
  std::lock_guard<std::mutex> lock(PackedLock());
  if (Packed().erase(block)) delete block;
}

void DiscardPackedMessages(HWND window) {
  std::lock_guard<std::mutex> lock(PackedLock());
  auto& blocks = Packed();
  for (auto it = blocks.begin(); it != blocks.end();) {
    // A sent block belongs to its waiting sender, which frees it.
    if ((*it)->window == window && !(*it)->sent) {
      delete *it;
      it = blocks.erase(it);
    } else {
      ++it;
    }
  }
}

LRESULT SkinWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept now: a handler below may detach the skin while the message runs.
  const HWND window = FWindow;
  const WNDPROC previous = FPrevious;
  // The redraw queue is only ever drained on this thread, so it cannot be busy
  // when a message comes from outside; one that comes from inside a drain must
  // not wait for it, or it would wait for ever.
  auto passOn = [&] {
    return previous ? CallWindowProcW(previous, window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
  };
  if (OnMessage) {
    const SkinMessageHook hook = OnMessage;
    const LRESULT handled = hook(window, message, wParam, lParam);
    if (handled != -1) return handled;
  }

  switch (message) {
    case WM_DESTROY:
      DetachSkin();
      return passOn();
    case WM_SIZE:
      ResizeSkinBuffers(wParam, lParam);
      return passOn();
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        Element* hover = FHover;
        FHover = nullptr;
        DispatchElementMessage(hover, emMouseLeave, 0, 0);
        if (FButtonHeld) {
          DispatchElementMessage(FPressed, emFocusLost, 0, 0);
          ReleaseCapture();
          FButtonHeld = false;
        }
      } else if (FPressed) {
        DispatchElementMessage(FPressed, emFocusGained, 0, 0);
      }
      return passOn();
    case WM_SETTEXT: {
      const LRESULT result = passOn();
      if (result == TRUE && (FCaptionFlags & cfTitle) && FTitle && lParam) {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        FTitle->SetText(Text(text, wcsnlen(text, 511)), true);
      }
      return result;
    }
    case WM_PAINT:
      PaintFromBackBuffer(window, FWindowDC, FBack1.dc);
      return passOn();
    case WM_CLOSE:
      // The effects serve the message queue between their frames: a close
      // meanwhile is the running close's, or waits for the show to end.
      if (FInEffect) return FCloseDeferred = true, 0;
      PlayCloseEffect();
      ShowWindow(window, SW_HIDE);
      return passOn();
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) != window) return passOn();
      ::SetCursor(FHover && FHover->Cursor() ? FHover->Cursor() : FDefaultCursor);
      return 1;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (!info) return 0;
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      info->ptMaxSize = {work.right + 14, work.bottom + 14};
      info->ptMaxPosition = {work.left - 7, work.top - 7};
      const TrackSize least = MinTrackSize(FCaptionFlags, static_cast<int>(FCaptionButtons.size()));
      info->ptMinTrackSize = {least.width, least.height};
      return 0;
    }
    case WM_STYLECHANGED:
      ChangeStyle(GWL_STYLE, 0, WS_DLGFRAME);
      ChangeStyle(GWL_STYLE, 0, WS_BORDER);
      return passOn();
    case WM_NCCALCSIZE:
      if (wParam == TRUE) return 1;  // no non-client area: the client is the whole window
      return passOn();
    case WM_NCACTIVATE:
      return 1;
    case WM_TIMER:
      // Element timers carry the element as their id; any other id is not ours.
      DispatchElementMessage(LiveElement(wParam), WM_TIMER, wParam, lParam);
      return passOn();
    case WM_SYSCHAR:
      if (HandleMnemonicKey(wParam, lParam)) return 0;
      return passOn();
    case WM_KEYDOWN:
      HandleNavigationKey(wParam, lParam);
      return passOn();
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      DispatchElementMessage(FFocus, message, wParam, lParam);
      return passOn();
    case WM_MOUSEMOVE:
      if (!FMouseTracking) FMouseTracking = TrackMouseLeave(window, TME_LEAVE);
      RouteMouseMessage(message, wParam, lParam);
      return passOn();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RouteMouseMessage(message, wParam, lParam);
      return passOn();
    case WM_LBUTTONDBLCLK:
      SendMessageW(window, WM_LBUTTONDOWN, kDoubleClickMark, lParam);
      return 0;
    case WM_MOUSELEAVE:
      FMouseTracking = false;
      ReleaseCapture();
      if (FHover) LeaveHover();
      return passOn();
    case emFocusGained:
      if (Element* element = LiveElement(static_cast<uintptr_t>(lParam))) SetFocusElement(element);
      return passOn();
    case emRegisterMnemonic:
      return RegisterMnemonic(wParam, lParam);
    case emUpdateLayered:
      UpdateLayered();
      return passOn();
    case emRedraw:
      RedrawElement(LiveElement(static_cast<uintptr_t>(lParam)), static_cast<int>(wParam));
      return wParam == rmNow ? 0 : passOn();
    case emMoved: {
      Element* element = LiveElement(wParam);
      if (!element) return 0;
      DispatchElementMessage(element, emMoved, 0, 0);
      if (lParam != 1) return 1;
      if (FAttaching || !LiveElement(wParam)) return 0;
      const ElementRect before = element->PreviousRect(), now = element->Rect();
      RedrawArea(before, false);
      RedrawArea(now, false);
      Present(UnionRect(before, now));
      return 1;
    }
    case emPacked: {
      PackedElementMessage packed;
      if (!UnpackElementMessage(window, lParam, packed)) return 0;
      return DispatchElementMessage(LiveElement(wParam), packed.message, packed.wParam, packed.lParam);
    }
    default:
      return passOn();
  }
}
