#pragma once
// A GDI+ string format owned by a small wrapper, its settings as properties.
#include "ToolkitGdiplus.h"

class StringFormatWrapper {
 public:
  StringFormatWrapper() = default;
  // A copy refers to the same format without owning it, so only the original
  // ever deletes it.
  StringFormatWrapper(const StringFormatWrapper& other);
  StringFormatWrapper& operator=(const StringFormatWrapper& other);
  ~StringFormatWrapper();

  // Deletes the format (when there is one) whatever the ownership.
  void Delete();
  // Creates a new format; the one held before is deleted when this wrapper
  // owned it. True on success.
  bool Create(int flags, LANGID language, bool owns = true);

  // 0 near, 1 centre, 2 far.
  int Alignment() const;
  int SetAlignment(int value);
  // 0 none ... 3 ellipsis character ...
  int Trimming() const;
  int SetTrimming(int value);
  // 0 none, 1 show, 2 hide.
  int HotkeyPrefix() const;
  int SetHotkeyPrefix(int value);
  int Flags() const;
  int SetFlags(int value);

  GpStringFormat* Handle() const { return FHandle; }
  bool Owns() const { return FOwns; }

 private:
  void Drop();
  GpStringFormat* FHandle = nullptr;
  bool FOwns = true;
};
