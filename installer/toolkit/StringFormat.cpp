/*
 * Wraps one GDI+ string format and tracks whether this wrapper must delete it. Assignment,
 * creation and destruction first release the held format through Drop. Settings are read from and
 * written to GDI+ directly, so wrappers that share a handle see each other's changes, and a copy
 * is usable only while the owner keeps the format.
 */
#include "StringFormat.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

StringFormatWrapper::StringFormatWrapper(const StringFormatWrapper& other) : FHandle(other.FHandle), FOwns(false) {}

StringFormatWrapper& StringFormatWrapper::operator=(const StringFormatWrapper& other) {
  if (this != &other) {
    Drop();
    FHandle = other.FHandle;
    FOwns = false;
  }
  return *this;
}

StringFormatWrapper::~StringFormatWrapper() { Drop(); }

// A borrowed handle is only forgotten. FOwns keeps its value, so callers that take a new handle
// set it themselves.
void StringFormatWrapper::Drop() {
  if (FOwns) Delete();
  FHandle = nullptr;
}

void StringFormatWrapper::Delete() {
  if (!FHandle) return;
  GdipDeleteStringFormat(FHandle);
  FHandle = nullptr;
}

bool StringFormatWrapper::Create(int flags, LANGID language, bool owns) {
  Drop();
  FOwns = owns;
  GpStringFormat* h = nullptr;
  // On failure the wrapper is left empty, because Drop has already released the former format.
  if (GdipCreateStringFormat(flags, language, &h) != Ok) return false;
  FHandle = h;
  return true;
}

int StringFormatWrapper::Alignment() const {
  StringAlignment v = StringAlignmentNear;
  if (FHandle) GdipGetStringFormatAlign(FHandle, &v);
  return v;
}

// Returns the requested value even when there is no format to set it on.
int StringFormatWrapper::SetAlignment(int value) {
  if (FHandle) GdipSetStringFormatAlign(FHandle, static_cast<StringAlignment>(value));
  return value;
}

int StringFormatWrapper::Trimming() const {
  StringTrimming v = StringTrimmingNone;
  if (FHandle) GdipGetStringFormatTrimming(FHandle, &v);
  return v;
}

int StringFormatWrapper::SetTrimming(int value) {
  if (FHandle) GdipSetStringFormatTrimming(FHandle, static_cast<StringTrimming>(value));
  return value;
}

int StringFormatWrapper::HotkeyPrefix() const {
  INT v = 0;
  if (FHandle) GdipGetStringFormatHotkeyPrefix(FHandle, &v);
  return v;
}

int StringFormatWrapper::SetHotkeyPrefix(int value) {
  if (FHandle) GdipSetStringFormatHotkeyPrefix(FHandle, value);
  return value;
}

int StringFormatWrapper::Flags() const {
  INT v = 0;
  if (FHandle) GdipGetStringFormatFlags(FHandle, &v);
  return v;
}

int StringFormatWrapper::SetFlags(int value) {
  if (FHandle) GdipSetStringFormatFlags(FHandle, value);
  return value;
}
