#include "Classes.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "Streams.h"

// ---------------------------------------------------------------------------
// TObject, TPersistent

String TObject::ClassName() const {
  const char* Raw = typeid(*this).name();
  int Status = 0;
  std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Raw, nullptr, nullptr, &Status), std::free);
  return UTF8ToString(Status == 0 && Name ? Name.get() : Raw);
}

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(L"Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError(L"Cannot assign a " + ClassName() + L" to a " + Dest->ClassName());
}

// ---------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) {
  if (!AOwner) return;
  // Made while its owner is being built: part of the same load.
  if (AOwner->FComponentState & csReading) FComponentState |= csLoading | csReading;
  AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Those that asked to hear of this component's end are told first, while this
  // component is still whole; each one's answer may remove itself from the list.
  while (!FFreeNotifies.empty()) {
    TComponent* C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    C->RemoveFreeNotification(this);
    C->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponents(int Index) const {
  if (Index < 0 || Index >= GetComponentCount())
    throw EListError(Format(L"List index out of bounds (%d)", Index));
  return FComponents[Index];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto& L = FOwner->FComponents;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end()) FComponents.erase(It);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    // Out of the list before it is freed, so that its destructor finds no owner to
    // call back and nothing here points at a freed object.
    Remove(C);
    delete C;
  }
}

void TComponent::Destroying() {
  if (FComponentState & csDestroying) return;
  FComponentState |= csDestroying;
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::BeginLoading() {
  FComponentState |= csLoading | csReading;
  for (TComponent* C : FComponents) C->BeginLoading();
}

void TComponent::EndLoading() {
  // Every component has stopped reading before the first Loaded runs, so a Loaded
  // that looks at another part of the tree sees it complete.
  EndReading();
  RunLoaded();
}

void TComponent::EndReading() {
  FComponentState &= ~csReading;
  for (TComponent* C : FComponents) C->EndReading();
}

void TComponent::RunLoaded() {
  if (FComponentState & csLoading) Loaded();
  // A Loaded may add components; an index walk sees them and is not invalidated.
  for (size_t I = 0; I < FComponents.size(); ++I) FComponents[I]->RunLoaded();
}

void TComponent::Loaded() { FComponentState &= ~csLoading; }

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);  // both ways, so each can forget the other
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It == FFreeNotifies.end()) return;
  FFreeNotifies.erase(It);
  AComponent->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  for (TComponent* C : FComponents) C->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value) {
  if (Value) FComponentState |= csDesigning;
  else FComponentState &= ~csDesigning;
  for (TComponent* C : FComponents) C->SetDesigning(Value);
}

// ---------------------------------------------------------------------------
// TList

void TList::Check(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format(L"List index out of bounds (%d)", Index));
}

int TList::Add(void* Item) {
  FList.push_back(Item);
  return GetCount() - 1;
}

void TList::Insert(int Index, void* Item) {
  if (Index < 0 || Index > GetCount()) throw EListError(Format(L"List index out of bounds (%d)", Index));
  FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(int Index) {
  Check(Index);
  FList.erase(FList.begin() + Index);
}

int TList::Remove(void* Item) {
  int I = IndexOf(Item);
  if (I >= 0) Delete(I);
  return I;
}

void* TList::Extract(void* Item) {
  return Remove(Item) >= 0 ? Item : nullptr;
}

int TList::IndexOf(void* Item) const {
  auto It = std::find(FList.begin(), FList.end(), Item);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TList::Clear() {
  FList.clear();
  FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  Check(Index1);
  Check(Index2);
  std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  Check(CurIndex);
  Check(NewIndex);
  void* Item = FList[CurIndex];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, Item);
}

void TList::Sort(const TListSortCompare& Compare) {
  std::stable_sort(FList.begin(), FList.end(), [&](void* A, void* B) { return Compare(A, B) < 0; });
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(Format(L"List count out of bounds (%d)", NewCount));
  FList.resize(NewCount, nullptr);
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < GetCount()) throw EListError(Format(L"List capacity out of bounds (%d)", NewCapacity));
  if (NewCapacity > GetCapacity()) FList.reserve(NewCapacity);
  else if (NewCapacity < GetCapacity()) {
    std::vector<void*> Copy;
    Copy.reserve(NewCapacity);
    Copy.assign(FList.begin(), FList.end());
    FList.swap(Copy);
  }
}

void* TList::Get(int Index) const {
  Check(Index);
  return FList[Index];
}

void TList::Put(int Index, void* Item) {
  Check(Index);
  FList[Index] = Item;
}

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Error(const String& Msg, int Data) const { throw EStringListError(Format(Msg, Data)); }

int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareText(S1, S2); }

int TStrings::Add(const String& S) {
  int I = GetCount();
  InsertObject(I, S, nullptr);
  return I;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int I = Add(S);
  if (I >= 0) PutObject(I, AObject);
  return I;
}

void TStrings::AddStrings(const TStrings* Strings) {
  for (int I = 0; I < Strings->GetCount(); ++I) AddObject(Strings->Get(I), Strings->GetObject(I));
}

int TStrings::IndexOf(const String& S) const {
  for (int I = 0; I < GetCount(); ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  for (int I = 0; I < GetCount(); ++I) {
    String S = Get(I);
    size_t P = S.find(FNameValueSeparator);
    if (P != String::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int I = 0; I < GetCount(); ++I)
    if (GetObject(I) == AObject) return I;
  return -1;
}

String TStrings::GetName(int Index) const {
  String S = Get(Index);
  size_t P = S.find(FNameValueSeparator);
  return P == String::npos ? String() : S.substr(0, P);
}

String TStrings::GetValueFromIndex(int Index) const {
  String S = Get(Index);
  size_t P = S.find(FNameValueSeparator);
  return P == String::npos ? String() : S.substr(P + 1);
}

String TStrings::GetValue(const String& Name) const {
  int I = IndexOfName(Name);
  return I < 0 ? String() : GetValueFromIndex(I);
}

void TStrings::SetValue(const String& Name, const String& Value) {
  int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  String Line = Name + FNameValueSeparator + Value;
  if (I < 0) Add(Line);
  else Put(I, Line);
}

String TStrings::GetText() const {
  String R;
  for (int I = 0; I < GetCount(); ++I) {
    R += Get(I);
    R += L"\r\n";
  }
  return R;
}

void TStrings::SetText(const String& Value) {
  Clear();
  size_t I = 0;
  const size_t N = Value.size();
  while (I < N) {
    size_t E = Value.find_first_of(L"\r\n", I);
    if (E == String::npos) E = N;
    Add(Value.substr(I, E - I));
    I = E;
    if (I < N && Value[I] == L'\r') ++I;
    if (I < N && Value[I] == L'\n') ++I;
  }
}

void TStrings::LoadFromStream(TStream* Stream) {
  int64_t Left = Stream->GetSize() - Stream->GetPosition();
  if (Left < 0) Left = 0;
  if (static_cast<uint64_t>(Left) > 0x7FFFFFFF) throw EReadError(L"Text too large to load");
  std::string Bytes(static_cast<size_t>(Left), '\0');
  Bytes.resize(Stream->Read(Bytes.data(), static_cast<int32_t>(Left)));
  auto Starts = [&](const char* Mark, size_t N) { return Bytes.size() >= N && Bytes.compare(0, N, Mark, N) == 0; };
  String Text;
  if (Starts("\xEF\xBB\xBF", 3)) {
    Text = UTF8ToString(Bytes.substr(3));
  } else if (Starts("\xFF\xFE", 2) || Starts("\xFE\xFF", 2)) {
    const bool BigEndian = Bytes[0] == '\xFE';
    std::u16string U;
    U.reserve(Bytes.size() / 2);
    for (size_t I = 2; I + 1 < Bytes.size(); I += 2) {
      auto A = static_cast<unsigned char>(Bytes[I]), B = static_cast<unsigned char>(Bytes[I + 1]);
      U += static_cast<char16_t>(BigEndian ? (A << 8) | B : (B << 8) | A);
    }
    Text = UTF16ToString(U);
  } else {
    Text = AnsiToString(Bytes);
  }
  SetText(Text);
}

void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding) const {
  String Text = GetText();
  std::string Bytes;
  switch (Encoding) {
    case teAnsi:
      Bytes = StringToAnsi(Text);
      break;
    case teUTF8:
      Bytes = "\xEF\xBB\xBF" + UTF8Encode(Text);
      break;
    case teUnicode: {
      Bytes = "\xFF\xFE";
      for (char16_t U : StringToUTF16(Text)) {
        Bytes += static_cast<char>(U & 0xFF);
        Bytes += static_cast<char>(U >> 8);
      }
      break;
    }
  }
  if (Bytes.size() > 0x7FFFFFFF) throw EWriteError(L"Text too large to save");
  Stream->WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

#ifdef _WIN32
void TStrings::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&F);
}

void TStrings::SaveToFile(const String& FileName, TTextEncoding Encoding) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F, Encoding);
}
#endif

void TStrings::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TStrings*>(Source)) {
    if (S == this) return;
    Clear();
    FNameValueSeparator = S->FNameValueSeparator;
    AddStrings(S);
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() { Clear(); }

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error(L"List index out of bounds (%d)", Index);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[Index].FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[Index].FObject;
}

void TStringList::Put(int Index, const String& S) {
  if (FSorted) Error(L"Operation not allowed on sorted list", 0);
  CheckIndex(Index);
  FList[Index].FString = S;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  FList[Index].FObject = AObject;
}

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(L"Operation not allowed on sorted list", 0);
  if (Index < 0 || Index > GetCount()) Error(L"List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* Obj = FList[Index].FObject;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete Obj;
}

void TStringList::Clear() {
  std::vector<TStringItem> Old;
  Old.swap(FList);
  if (FOwnsObjects)
    for (auto& Item : Old) delete Item.FObject;
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int Index;
  if (!FSorted) {
    Index = GetCount();
  } else if (Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return Index;
      case dupError:
        Error(L"String list does not allow duplicates", 0);
      case dupAccept:
        break;
    }
  }
  InsertItem(Index, S, AObject);
  return Index;
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int Index;
  return Find(S, Index) ? Index : -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[Index1], FList[Index2]);
}

bool TStringList::Find(const String& S, int& Index) const {
  // Lower bound: the first text not below S, so that among equal texts the first
  // one is found and a new one goes in front of the greater ones.
  int L = 0, H = GetCount();
  while (L < H) {
    int M = L + (H - L) / 2;
    if (CompareStrings(FList[M].FString, S) < 0) L = M + 1;
    else H = M;
  }
  Index = L;
  return L < GetCount() && CompareStrings(FList[L].FString, S) == 0;
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, int A, int B) {
    return List->CompareStrings(List->FList[A].FString, List->FList[B].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // The comparison works on indexes into the list, so sort a permutation and then
  // apply it; a stable sort keeps equal texts in their order.
  std::vector<int> Order(FList.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int>(I);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(this, A, B) < 0; });
  std::vector<TStringItem> Sorted;
  Sorted.reserve(FList.size());
  for (int I : Order) Sorted.push_back(std::move(FList[I]));
  FList.swap(Sorted);
}

void TStringList::SetSorted(bool Value) {
  if (Value && !FSorted) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}
