// The name lists the adapter gives a DXi host (both name-list interfaces, one
// object), and the bounds of the bank and patch walks.
#pragma once

#include <dxi/Dxi.h>

#include <string>
#include <vector>

#include "DShowBase.h"

inline constexpr int kMaxBanks = 16384, kMaxPatches = 128;

class TNameList final : public TDShowObject, public dxi::IMfxNameList2 {
public:
  TNameList(std::string Title, int MaxNames, std::vector<std::string> Names)
      : FTitle(std::move(Title)), FMax(MaxNames), FNames(std::move(Names)) {}
  DSHOW_UNKNOWN
  // A new list in List (add-ref'd).
  static HRESULT Make(std::string Title, int MaxNames, std::vector<std::string> Names, dxi::IMfxNameList2** List);

  HRESULT STDMETHODCALLTYPE GetTitle(char* Buffer, int Size) override;
  HRESULT STDMETHODCALLTYPE GetMaxNames(int* Count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int Index, char* Buffer, int Size) override;
  HRESULT STDMETHODCALLTYPE GetCount(int* Count) override;
  HRESULT STDMETHODCALLTYPE GetStartPosition(dxi::MFX_POSITION* Position) override;
  HRESULT STDMETHODCALLTYPE GetNextAssoc(dxi::MFX_POSITION* Position, int* Key, char* Buffer, int Size) override;
  HRESULT STDMETHODCALLTYPE Lookup(int Key, char* Buffer, int Size) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  std::string FTitle;
  int FMax;
  std::vector<std::string> FNames;
};
