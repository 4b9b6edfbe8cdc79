// Base types of the VST 3 host: the 16-byte class id FUID with its 32-character text
// form, the reference-counted object that our host-side interface objects are made
// of, the guarded call into a module's code, and bounded text copies between the
// fixed fields of the interface and our strings. Platform-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include <vst3/Vst3.h>

#include "SysUtils.h"

#ifdef _WIN32
#include "CallGuard.h"
#endif

// One class or interface id, held in the COM GUID layout (32-bit field, two
// 16-bit fields, eight bytes). Created all zero.
class FUID {
 public:
  FUID() = default;
  explicit FUID(const vst3::TIID& Id) { FromBytes(Id.Bytes); }
  void FromBytes(const uint8_t* Bytes);  // 16 bytes
  // 32 hexadecimal characters, either letter case: characters 1-8 the 32-bit field,
  // 9-12 and 13-16 the 16-bit fields, then the last eight bytes two characters each
  // (the four published words one after another). A group that is no number reads
  // as 0. Any other length fails and leaves the id as it was.
  bool FromString(std::string_view Text);
  // The same form, upper case.
  AnsiString ToString() const;
  bool Equals(const uint8_t* Bytes) const;  // all 16 bytes
  bool IsNull() const;
  void CopyTo(uint8_t* Bytes) const;
  const uint8_t* Data() const { return FBytes; }

 private:
  uint8_t FBytes[16] = {};
};

// Runs one call into a module's code (its exports, its factory, its objects). In
// the Windows builds the call runs inside the foreign-code guard: false when the
// module faulted, and the FPU control state is back at the program's defaults
// either way. The native build only ever calls our own fakes and calls directly.
template <class F>
bool Vst3Call(F&& Call) {
#ifdef _WIN32
  return Guarded(Call);
#else
  Call();
  return true;
#endif
}

// The host-side objects that live now, across every class built on TVst3Object.
int32_t Vst3LiveObjects();

namespace vst3_detail {
void CountObject(int32_t Delta);
}

// A reference-counted object that is itself the interface pointer I: the count
// starts at 1 for its maker, queryInterface answers I and FUnknown with the object
// itself, anything else with kNoInterface and null (1 would be a COM success that a
// module could act on). The object is freed once, when the count reaches 0.
template <class I>
class TVst3Object : public I {
 public:
  TVst3Object(const TVst3Object&) = delete;
  TVst3Object& operator=(const TVst3Object&) = delete;

  vst3::tresult VST3CALL queryInterface(const vst3::TUID Iid, void** Obj) override {
    if (!Obj) return vst3::kInvalidArgument;
    if (vst3::SameIID(Iid, I::iid) || vst3::SameIID(Iid, vst3::FUnknown::iid)) {
      addRef();
      *Obj = static_cast<I*>(this);
      return vst3::kResultOk;
    }
    *Obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 VST3CALL addRef() override { return FRefCount.fetch_add(1) + 1; }
  vst3::uint32 VST3CALL release() override {
    const vst3::uint32 Count = FRefCount.fetch_sub(1) - 1;
    if (Count == 0) delete this;
    return Count;
  }

 protected:
  TVst3Object() { vst3_detail::CountObject(1); }
  virtual ~TVst3Object() { vst3_detail::CountObject(-1); }

 private:
  std::atomic<vst3::uint32> FRefCount{1};
};

// The text of a fixed 8-bit field of Size bytes that a module filled: up to its
// first zero, never past the field.
AnsiString Vst3FieldText(const char* Field, size_t Size);
// The same for a UTF-16 field of Size characters.
String Vst3FieldText(const char16_t* Field, size_t Size);
// Copies Text into a UTF-16 field of Size characters (Size > 0), cut to Size - 1
// characters and zero-terminated.
void Vst3CopyText(const String& Text, char16_t* Field, size_t Size);
