/*
 * Keeps pointers in one contiguous slot array that is indexed without checks. The base class
 * inserts, deletes and searches, and changes the array's size through the virtual SetCapacity and
 * SetCount. TQuickList stores the caller's pointers and frees none of them. TBufList owns a block
 * per slot; its slots from FCount up to FCapacity hold a spare block or nil.
 */
#include "QuickLists.h"

#include <cstdlib>
#include <new>

#include "DspIpp.h"

TCustomQuickList::~TCustomQuickList() {
  // The subclasses have emptied the list; only the slot array may remain.
  std::free(FItems);
}

// Capacity 0 frees the array and, in a TBufList, the spares too. Each subclass destructor calls
// this itself, because the base destructor can no longer reach the overrides.
void TCustomQuickList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

// Adds 16 slots up to a capacity of 64, then a quarter: 64 becomes 80, 80 becomes 100.
void TCustomQuickList::Grow() { SetCapacity(FCapacity <= 64 ? FCapacity + 16 : FCapacity + (FCapacity >> 2)); }

void TCustomQuickList::MoveSlots(int From, int To, int Count) {
  if (Count > 0)
    ippsMove_8u(reinterpret_cast<const Ipp8u*>(FItems + From), reinterpret_cast<Ipp8u*>(FItems + To),
                int(Count * sizeof(void*)));
}

void TCustomQuickList::ResizeArray(int NewCapacity) {
  if (NewCapacity <= 0) {
    std::free(FItems);
    FItems = nullptr;
  } else {
    void* p = std::realloc(FItems, size_t(NewCapacity) * sizeof(void*));
    if (!p) throw std::bad_alloc();
    FItems = static_cast<void**>(p);
  }
  FCapacity = NewCapacity > 0 ? NewCapacity : 0;
}

void TCustomQuickList::Insert(int Index, void* Item) {
  if (FCount == FCapacity) Grow();
  if (Index < FCount) MoveSlots(Index, Index + 1, FCount - Index);
  FItems[Index] = Item;
  ++FCount;
}

void TCustomQuickList::Delete(int Index) {
  --FCount;
  if (Index >= FCount) return;
  if (FKeepOrder)
    MoveSlots(Index + 1, Index, FCount - Index);
  else
    FItems[Index] = FItems[FCount];
}

int TCustomQuickList::IndexOf(const void* Item) const {
  for (int i = 0; i < FCount; ++i)
    if (FItems[i] == Item) return i;
  return -1;
}

TQuickList::~TQuickList() { Clear(); }

void TQuickList::SetCapacity(int NewCapacity) {
  if (NewCapacity != FCapacity) ResizeArray(NewCapacity);
}

void TQuickList::SetCount(int NewCount) {
  if (NewCount > FCapacity) SetCapacity(NewCount);
  FCount = NewCount;
}

TBufList::TBufList(int ItemSize, bool KeepOrder) : TCustomQuickList(KeepOrder), FItemSize(ItemSize) {}

TBufList::~TBufList() { Clear(); }

void* TBufList::NewBuffer() const {
  void* p = std::malloc(FItemSize > 0 ? size_t(FItemSize) : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void TBufList::SetCapacity(int NewCapacity) {
  if (NewCapacity == FCapacity) return;
  // Buffers past the new end are freed before the array shrinks, or their addresses would be lost.
  for (int i = NewCapacity < 0 ? 0 : NewCapacity; i < FCapacity; ++i) std::free(FItems[i]);
  int old = FCapacity;
  ResizeArray(NewCapacity);
  // realloc leaves the added slots undefined, and nil is what marks a slot without a buffer.
  if (FCapacity > old)
    ippsZero_8u(reinterpret_cast<Ipp8u*>(FItems + old), int((FCapacity - old) * sizeof(void*)));
}

void TBufList::SetCount(int NewCount) {
  if (NewCount > FCapacity) SetCapacity(NewCount);
  for (int i = FCount; i < NewCount; ++i)
    if (!FItems[i]) FItems[i] = NewBuffer();
  FCount = NewCount;
}

void* TBufList::Add() {
  if (FCount == FCapacity) Grow();
  void*& slot = FItems[FCount];
  if (!slot) slot = NewBuffer();
  ++FCount;
  return slot;
}

void* TBufList::InsertBuffer(int Index) {
  if (FCount == FCapacity) Grow();
  if (Index < FCount) {
    // The shift overwrites slot FCount, so the spare there is saved first and becomes the new
    // entry's buffer.
    void* spare = FItems[FCount];
    MoveSlots(Index, Index + 1, FCount - Index);
    FItems[Index] = spare;
  }
  if (!FItems[Index]) FItems[Index] = NewBuffer();
  ++FCount;
  return FItems[Index];
}

void TBufList::Delete(int Index) {
  --FCount;
  if (Index >= FCount) return;
  // Deleting index 0 of A, B, C in order leaves B, C and puts A in slot 2 as the next spare.
  void* deleted = FItems[Index];
  if (FKeepOrder)
    MoveSlots(Index + 1, Index, FCount - Index);
  else
    FItems[Index] = FItems[FCount];
  FItems[FCount] = deleted;
}
