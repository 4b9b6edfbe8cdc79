#include "QuickLFLists.h"

TLFFIFO::TLFFIFO(TLFFIFOItemClass ItemClass, int InitialCount) : FItemClass(ItemClass) {
  if (FItemClass) SetCount(InitialCount);
}

TLFFIFO::~TLFFIFO() { Clear(); }

void TLFFIFO::Clear() {
  if (FHead) {
    TLFFIFOItem* p = FHead;
    do {
      TLFFIFOItem* next = p->Next;
      delete p;
      p = next;
    } while (p != FHead);
  }
  // No position may point into the freed items.
  FHead = nullptr;
  FReadPos.store(nullptr, std::memory_order_relaxed);
  FWritePos.store(nullptr, std::memory_order_relaxed);
  FCount = 0;
}

void TLFFIFO::SetCount(int N) {
  Clear();
  if (!FItemClass) return;
  FHead = FItemClass();
  FHead->Next = FHead;
  for (int i = 1; i < N; ++i) InsertItem(FHead);
  FReadPos.store(FHead, std::memory_order_relaxed);
  FWritePos.store(FHead, std::memory_order_release);
}

bool TLFFIFO::InsertItem(TLFFIFOItem* Node) {
  if (FCount >= FMaxCount) return false;
  TLFFIFOItem* item = FItemClass();
  item->Next = Node->Next;
  Node->Next = item;
  ++FCount;
  return true;
}

TLFFIFOItem* TLFFIFO::NextWriteItem() {
  TLFFIFOItem* w = FWritePos.load(std::memory_order_relaxed);
  if (!w) return nullptr;
  TLFFIFOItem* next = w->Next;
  if (next != FReadPos.load(std::memory_order_acquire)) return next;
  // Full: the new item goes between WritePos and ReadPos, a link the reader
  // never follows before WritePos has moved past it.
  return InsertItem(w) ? w->Next : nullptr;
}
