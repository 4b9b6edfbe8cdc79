// A first-in first-out ring for exactly one writer thread and one reader thread,
// without locks. Its items exist before they are needed; the ring grows by one
// item only when the writer finds it full.
#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>

class TLFFIFOItem {
 public:
  virtual ~TLFFIFOItem() = default;

  TLFFIFOItem* Next = nullptr;
  void* Data = nullptr;
};

// Makes one item of a class derived from TLFFIFOItem, every field zero.
using TLFFIFOItemClass = TLFFIFOItem* (*)();

template <class T>
TLFFIFOItem* MakeLFFIFOItem() {
  static_assert(std::is_base_of_v<TLFFIFOItem, T>, "FIFO items derive from TLFFIFOItem");
  return new T();
}

class TLFFIFO {
 public:
  // With no item class the ring stays empty: nothing can be written or read.
  TLFFIFO(TLFFIFOItemClass ItemClass, int InitialCount);
  ~TLFFIFO();
  TLFFIFO(const TLFFIFO&) = delete;
  TLFFIFO& operator=(const TLFFIFO&) = delete;

  // Frees every item; the ring is empty afterwards until SetCount.
  void Clear();
  // A ring of max(N, 1) items, holding up to max(N, 1) - 1 payloads.
  void SetCount(int N);
  // Links a new item right after Node; false when Count has reached MaxCount.
  bool InsertItem(TLFFIFOItem* Node);

  // Writer: the item to fill next, growing a full ring; nil when it cannot grow.
  TLFFIFOItem* NextWriteItem();
  // Writer: publishes the item that NextWriteItem gave.
  void CommitWrite() {
    TLFFIFOItem* w = FWritePos.load(std::memory_order_relaxed);
    FWritePos.store(w->Next, std::memory_order_release);
  }
  // Reader: the next committed item in order, or nil when there is none.
  TLFFIFOItem* NextReadItem() {
    TLFFIFOItem* r = FReadPos.load(std::memory_order_relaxed);
    if (!r || r == FWritePos.load(std::memory_order_acquire)) return nullptr;
    r = r->Next;
    FReadPos.store(r, std::memory_order_release);
    return r;
  }

  TLFFIFOItem* GetHead() const { return FHead; }
  int GetCount() const { return FCount; }
  int GetMaxCount() const { return FMaxCount; }
  void SetMaxCount(int Value) { FMaxCount = Value; }

 private:
  TLFFIFOItem* FHead = nullptr;
  std::atomic<TLFFIFOItem*> FReadPos{nullptr};
  std::atomic<TLFFIFOItem*> FWritePos{nullptr};
  TLFFIFOItemClass FItemClass = nullptr;
  int FCount = 0;
  int FMaxCount = 2147483647;
};
