#pragma once
// Objects, ownership and lists of our class library.
#include <functional>
#include <vector>

#include "SysUtils.h"

class TStream;

// The root of the class tree: a virtual destructor and the class's name.
class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  String ClassName() const;
};

// Deletes the object and clears the pointer, in this order of effect: the pointer is
// nil before the destructor runs, so that the destructor never sees itself through it.
template <class T>
void FreeAndNil(T*& Obj) {
  T* Tmp = Obj;
  Obj = nullptr;
  delete Tmp;
}

// An object whose state can be copied from another one with Assign.
class TPersistent : public TObject {
public:
  // Copies Source into this object; the default asks Source to AssignTo this one,
  // and an unsupported pair raises EConvertError.
  virtual void Assign(const TPersistent* Source);

protected:
  virtual void AssignTo(TPersistent* Dest) const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation { opInsert, opRemove };

// Horizontal alignment of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TComponentState = unsigned;
enum : TComponentState { csLoading = 1, csReading = 2, csWriting = 4, csDestroying = 8, csDesigning = 16 };

// A component is owned by another component, which frees it when it is freed.
// A component that is freed first leaves its owner's list. Components that asked
// for it (FreeNotification) hear of each other's end through Notification.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* GetOwner() const { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponents(int Index) const;  // EListError when Index is out of range
  int GetComponentIndex() const;               // -1 without an owner

  const String& GetName() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  TComponentState GetComponentState() const { return FComponentState; }

  // The owned component of that name (letter case ignored), or nil.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last first.
  void DestroyComponents();
  // Marks this component and the ones it owns as being destroyed.
  void Destroying();

  // Building a tree in code in place of reading it from a stream: BeginLoading marks
  // this component and those it owns csLoading and csReading; after the properties
  // are set, EndLoading clears csReading and runs Loaded on each of them, this one
  // first, then the owned ones depth first in their order.
  // Components made with an owner that is being read join the load.
  void BeginLoading();
  void EndLoading();

  // AComponent will call this one's Notification(AComponent, opRemove) when it goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

protected:
  // Told of components inserted into or removed from this one's ownership, and of
  // the end of components it asked to hear of.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Runs once the component's properties are all set; the base clears csLoading.
  virtual void Loaded();
  void SetDesigning(bool Value);

  TComponent* FOwner = nullptr;
  String FName;
  intptr_t FTag = 0;
  TComponentState FComponentState = 0;

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void EndReading();
  void RunLoaded();

  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// A list of pointers. Indexes are checked: a bad one raises EListError.
class TList : public TObject {
public:
  using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  int Remove(void* Item);   // index of the first one removed, -1 when absent
  void* Extract(void* Item);  // removes the first one and returns it, nil when absent
  int IndexOf(void* Item) const;
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void Sort(const TListSortCompare& Compare);
  void* First() const { return Get(0); }
  void* Last() const { return Get(GetCount() - 1); }

  int GetCount() const { return static_cast<int>(FList.size()); }
  void SetCount(int NewCount);  // new slots are nil
  int GetCapacity() const { return static_cast<int>(FList.capacity()); }
  void SetCapacity(int NewCapacity);
  void* Get(int Index) const;
  void Put(int Index, void* Item);
  void* operator[](int Index) const { return Get(Index); }

private:
  void Check(int Index) const;
  std::vector<void*> FList;
};

enum TTextEncoding { teAnsi, teUTF8, teUnicode };

// An ordered list of texts, each with an object beside it. Texts of the form
// "name=value" can be read and written by name.
class TStrings : public TPersistent {
public:
  // Descendants keep the texts; these are the operations they provide.
  virtual String Get(int Index) const = 0;
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int Index) const = 0;
  virtual void Put(int Index, const String& S) = 0;
  virtual void PutObject(int Index, TObject* AObject) = 0;
  virtual void InsertObject(int Index, const String& S, TObject* AObject) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  void Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }
  void AddStrings(const TStrings* Strings);
  virtual int IndexOf(const String& S) const;
  int IndexOfName(const String& Name) const;
  int IndexOfObject(const TObject* AObject) const;

  String GetName(int Index) const;  // the part before the first "=", empty when there is none
  String GetValueFromIndex(int Index) const;
  String GetValue(const String& Name) const;  // empty when the name is absent
  // Sets the value of Name, adding "Name=Value" when absent; an empty value deletes it.
  void SetValue(const String& Name, const String& Value);
  wchar_t GetNameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(wchar_t Value) { FNameValueSeparator = Value; }

  // Every text followed by CR LF.
  String GetText() const;
  // Splits at CR LF, CR or LF.
  virtual void SetText(const String& Value);

  // Reads texts from the stream's position to its end: UTF-8 or UTF-16 (LE or BE)
  // with their byte order marks, else 8-bit texts of the system code page.
  void LoadFromStream(TStream* Stream);
  // Writes the text; teAnsi (the default) without a mark, the others with one.
  void SaveToStream(TStream* Stream, TTextEncoding Encoding = teAnsi) const;
#ifdef _WIN32
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName, TTextEncoding Encoding = teAnsi) const;
#endif

  void Assign(const TPersistent* Source) override;
  String operator[](int Index) const { return Get(Index); }

protected:
  // Compares two texts as IndexOf and the name lookups do: letter case ignored.
  virtual int CompareStrings(const String& S1, const String& S2) const;
  [[noreturn]] void Error(const String& Msg, int Data) const;

private:
  wchar_t FNameValueSeparator = L'=';
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

// The string list. Sorted, it keeps its texts in order and finds them by binary
// search; Duplicates then decides what adding an equal text does.
class TStringList : public TStrings {
public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  String Get(int Index) const override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  TObject* GetObject(int Index) const override;
  void Put(int Index, const String& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;

  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  int IndexOf(const String& S) const override;
  void Exchange(int Index1, int Index2);

  // Binary search of a sorted list: true when S is there, with Index at the first
  // equal text; otherwise Index is where S would be inserted.
  virtual bool Find(const String& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
  // Case sensitive or not by CaseSensitive; ordinal in both cases.
  int CompareStrings(const String& S1, const String& S2) const override;
  // Inserts without the sorted-list checks; Add and InsertObject end here.
  void InsertItem(int Index, const String& S, TObject* AObject);

private:
  struct TStringItem {
    String FString;
    TObject* FObject;
  };
  void CheckIndex(int Index) const;

  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
};
