// The number bar: the scroll bar always in integer mode and never a range
// selector, its range and steps read and written as integers. TBase is the
// scroll bar (the control; its value model in the window-free tests).
#pragma once
#include <cstdint>

#include "QuickScrollerModel.h"
#include "SysUtils.h"

template <class TBase>
class TNumBarOf : public TBase {
public:
  using TBase::TBase;

  // nbInteger is added and nbCanSelect taken away whatever is asked.
  void SetOptions(TNumBarOptions Value) override {
    TBase::SetOptions((Value | NbBit(nbInteger)) & ~NbBit(nbCanSelect));
  }

  // The steps are stored as they are: no re-layout, no snap until the next one.
  int32_t GetLineSize() const { return Int(this->LineSize); }
  void SetLineSize(int32_t V) { this->LineSize = V; }
  int32_t GetPageSize() const { return Int(this->PageSize); }
  void SetPageSize(int32_t V) { this->PageSize = V; }
  int32_t GetMin() const { return Int(TBase::GetMin()); }
  void SetMin(int32_t V) { TBase::SetMin(V); }
  int32_t GetMax() const { return Int(TBase::GetMax()); }
  void SetMax(int32_t V) { TBase::SetMax(V); }
  int32_t GetMoveMin() const { return Int(TBase::GetMoveMin()); }
  void SetMoveMin(int32_t V) { TBase::SetMoveMin(V); }
  int32_t GetMoveMax() const { return Int(TBase::GetMoveMax()); }
  void SetMoveMax(int32_t V) { TBase::SetMoveMax(V); }
  int32_t GetPosition() const { return Int(TBase::GetPosition()); }
  void SetPosition(int32_t V) { TBase::SetPosition(V); }
  TScrollerModel* GetLinkedNumBar() const { return this->LinkedScroller; }
  void SetLinkedNumBar(TScrollerModel* V) { this->LinkedScroller = V; }
  // The animated and rubber-banded value as displayed.
  int32_t GetShownValue() const { return Int(this->GetShownPosition()); }

private:
  // Round half to even, bounded to the integer range.
  static int32_t Int(double V) {
    if (V != V) return 0;
    return int32_t(Round(V < -2147483648.0 ? -2147483648.0 : V > 2147483647.0 ? 2147483647.0 : V));
  }
};

#ifdef _WIN32
#include "QuickScroller.h"
// The number bar of the forms: the scroll bar control's integer face.
using TNumBar = TNumBarOf<TQuickScroller>;
#endif
