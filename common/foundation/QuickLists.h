// Small, fast pointer lists without index checks or locks: one contiguous slot
// array, a fixed growth rule, and ordered or swap deletion. TBufList keeps the
// buffers of deleted entries as spares, so that a list in steady use allocates nothing.
#pragma once
#include <cstdint>

class TCustomQuickList {
 public:
  explicit TCustomQuickList(bool KeepOrder) : FKeepOrder(KeepOrder) {}
  virtual ~TCustomQuickList();
  TCustomQuickList(const TCustomQuickList&) = delete;
  TCustomQuickList& operator=(const TCustomQuickList&) = delete;

  virtual void SetCapacity(int NewCapacity) = 0;
  virtual void SetCount(int NewCount) = 0;

  void Clear();
  void* Get(int Index) const { return FItems[Index]; }
  void Put(int Index, void* Item) { FItems[Index] = Item; }
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int IndexOf(const void* Item) const;

  int GetCount() const { return FCount; }
  int GetCapacity() const { return FCapacity; }
  bool GetKeepOrder() const { return FKeepOrder; }

 protected:
  void Grow();
  // Moves Count slots from slot From to slot To in one block (the areas may overlap).
  void MoveSlots(int From, int To, int Count);
  void ResizeArray(int NewCapacity);

  void** FItems = nullptr;
  int FCount = 0;
  int FCapacity = 0;
  bool FKeepOrder;
};

class TQuickList : public TCustomQuickList {
 public:
  explicit TQuickList(bool KeepOrder = true) : TCustomQuickList(KeepOrder) {}
  ~TQuickList() override;

  void SetCapacity(int NewCapacity) override;
  void SetCount(int NewCount) override;

  void Add(void* Item) {
    if (FCount == FCapacity) Grow();
    FItems[FCount++] = Item;
  }
  // The same slot seen as an Integer.
  int32_t GetI(int Index) const { return int32_t(reinterpret_cast<intptr_t>(FItems[Index])); }
  void PutI(int Index, int32_t Value) { FItems[Index] = reinterpret_cast<void*>(intptr_t(Value)); }
};

class TBufList : public TCustomQuickList {
 public:
  TBufList(int ItemSize, bool KeepOrder);
  ~TBufList() override;

  void SetCapacity(int NewCapacity) override;
  void SetCount(int NewCount) override;

  // A buffer for a new last entry: a spare when there is one (its old bytes kept), else a new one.
  void* Add();
  void* InsertBuffer(int Index);
  // The deleted entry's buffer becomes the first spare; nothing is freed.
  void Delete(int Index);

  int GetItemSize() const { return FItemSize; }

 private:
  void* NewBuffer() const;

  int FItemSize;
};
