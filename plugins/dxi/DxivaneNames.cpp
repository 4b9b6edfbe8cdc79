/*
 * Serves a fixed list of names through COM, where the key of a name is its index. Make builds the
 * list; after that the methods only read it and copy texts out through CopyText.
 */
#include "DxivaneNames.h"

#include <cstring>

namespace {
// At most Size - 1 characters and a zero.
HRESULT CopyText(const std::string& Text, char* Buffer, int Size) {
  if (!Buffer || Size <= 0) return E_INVALIDARG;
  // Cuts rather than fails: "Piano" in a buffer of 4 becomes "Pia" and the zero.
  const size_t N = std::min(Text.size(), size_t(Size - 1));
  std::memcpy(Buffer, Text.data(), N);
  Buffer[N] = 0;
  return S_OK;
}
}  // namespace

HRESULT TNameList::Make(std::string Title, int MaxNames, std::vector<std::string> Names, dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  auto* L = new (std::nothrow) TNameList(std::move(Title), MaxNames, std::move(Names));
  if (!L) return E_OUTOFMEMORY;
  *List = L;
  // The caller receives this reference and must release it.
  L->AddRef();
  return S_OK;
}

HRESULT TNameList::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == dxi::IID_IMfxNameList || Iid == dxi::IID_IMfxNameList2)
    return Give(static_cast<dxi::IMfxNameList2*>(this), Obj);
  return E_NOINTERFACE;
}

HRESULT TNameList::GetTitle(char* Buffer, int Size) { return CopyText(FTitle, Buffer, Size); }

HRESULT TNameList::GetMaxNames(int* Count) {
  if (!Count) return E_POINTER;
  *Count = FMax;
  return S_OK;
}

HRESULT TNameList::GetAt(int Index, char* Buffer, int Size) {
  if (Index < 0 || Index >= int(FNames.size())) return E_INVALIDARG;
  return CopyText(FNames[size_t(Index)], Buffer, Size);
}

HRESULT TNameList::GetCount(int* Count) {
  if (!Count) return E_POINTER;
  *Count = int(FNames.size());
  return S_OK;
}

HRESULT TNameList::GetStartPosition(dxi::MFX_POSITION* Position) {
  if (Position) *Position = nullptr;
  return S_OK;
}

HRESULT TNameList::GetNextAssoc(dxi::MFX_POSITION* Position, int* Key, char* Buffer, int Size) {
  if (!Position) return E_POINTER;
  // The position is the next index stored in a pointer, so the null from GetStartPosition means
  // the first name. It moves on only after the copy succeeds, and a failed call can be repeated.
  // With three names the fourth call returns E_FAIL.
  const uintptr_t Index = reinterpret_cast<uintptr_t>(*Position);
  if (Index >= FNames.size()) return E_FAIL;
  const HRESULT Hr = CopyText(FNames[Index], Buffer, Size);
  if (FAILED(Hr)) return Hr;
  if (Key) *Key = int(Index);
  *Position = reinterpret_cast<dxi::MFX_POSITION>(Index + 1);
  return S_OK;
}

HRESULT TNameList::Lookup(int Key, char* Buffer, int Size) {
  if (!Buffer) return E_POINTER;
  return GetAt(Key, Buffer, Size);
}
