#include "MessageDispatch.h"

#include <cwchar>
#include <mutex>
#include <unordered_set>

#include "Element.h"

LRESULT DispatchElementMessage(Element* element, UINT message, WPARAM wParam, LPARAM lParam) {
  return element ? element->DeliverMessage(message, wParam, lParam) : 0;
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
