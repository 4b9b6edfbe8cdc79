/*
 * Exercises component ownership, the pointer list and the string list through their public calls.
 * The component tests hand one log vector to several objects, so the order of its entries shows
 * the order in which destructors and notifications ran. That vector is declared before the
 * components on the stack, because their destructors still write into it. Each list test is one
 * running sequence: an expectation depends on the state left by the calls before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Classes.h"

namespace {

// A component that writes its end, and what it is told, into a shared log.
class TLogged : public TComponent {
public:
  TLogged(TComponent* AOwner, const String& AName, std::vector<String>* ALog) : TComponent(AOwner), FLog(ALog) {
    SetName(AName);
  }
  // Runs before the base destructor, so the name is still readable and an owner's line comes
  // before the lines of what it owns.
  ~TLogged() override { FLog->push_back(L"free " + GetName()); }
  TComponent* Watched = nullptr;

protected:
  // The base call passes the notice on to owned components first, so their lines come before this
  // component's own: "a +a", then "root +a".
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    FLog->push_back(GetName() + (Operation == opInsert ? L" +" : L" -") + AComponent->GetName());
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
  }

private:
  std::vector<String>* FLog;
};

}  // namespace

TEST(TComponent, OwnerFreesWhatItOwnsLastFirst) {
  std::vector<String> Log;
  auto* Root = new TLogged(nullptr, L"root", &Log);
  auto* A = new TLogged(Root, L"a", &Log);
  new TLogged(Root, L"b", &Log);
  new TLogged(A, L"a1", &Log);
  // a1 belongs to a, so it does not count here.
  EXPECT_EQ(Root->GetComponentCount(), 2);
  EXPECT_EQ(Root->FindComponent(L"B")->GetName(), L"b");
  EXPECT_EQ(A->GetComponentIndex(), 0);
  EXPECT_THROW(Root->GetComponents(2), EListError);
  // Drops what construction logged; the comparison below then sees the teardown alone.
  Log.clear();
  delete Root;
  // b was added after a and goes first; a1 follows a, its owner. The exact match also demands that
  // no removal notice is logged.
  EXPECT_EQ(Log, (std::vector<String>{L"free root", L"free b", L"free a", L"free a1"}));
}

TEST(TComponent, FreedComponentLeavesItsOwner) {
  std::vector<String> Log;
  TLogged Root(nullptr, L"root", &Log);
  // Created without an owner so that the insertion is logged with a name: the base constructor,
  // which takes the owner, runs before SetName.
  auto* A = new TLogged(nullptr, L"a", &Log);
  auto* B = new TLogged(nullptr, L"b", &Log);
  Root.InsertComponent(A);
  Root.InsertComponent(B);
  delete A;
  ASSERT_EQ(Root.GetComponentCount(), 1);
  EXPECT_EQ(Root.GetComponents(0), B);
  // The owner hears of each change and passes it on to every component it owns.
  EXPECT_EQ(Log, (std::vector<String>{L"a +a", L"root +a", L"a +b", L"b +b", L"root +b", L"free a", L"b -a",
                                      L"root -a"}));
}

TEST(TComponent, InsertComponentMovesOwnership) {
  std::vector<String> Log;
  TLogged First(nullptr, L"first", &Log), Second(nullptr, L"second", &Log);
  auto* C = new TLogged(&First, L"c", &Log);
  // Inserting a component that has an owner takes it from the old one first; otherwise both would
  // free it.
  Second.InsertComponent(C);
  EXPECT_EQ(C->GetOwner(), &Second);
  EXPECT_EQ(First.GetComponentCount(), 0);
  EXPECT_EQ(Second.GetComponentCount(), 1);
  Second.RemoveComponent(C);
  EXPECT_EQ(C->GetOwner(), nullptr);
  // With no owner left, the test has to free it itself.
  delete C;
}

TEST(TComponent, FreeNotificationTellsAWatcherOfTheEnd) {
  std::vector<String> Log;
  TLogged Watcher(nullptr, L"watcher", &Log);
  auto* Target = new TLogged(nullptr, L"target", &Log);
  Watcher.Watched = Target;
  Target->FreeNotification(&Watcher);
  delete Target;
  EXPECT_EQ(Watcher.Watched, nullptr);
  // A watcher that goes first is forgotten, so the target's end calls no freed object.
  auto* W2 = new TLogged(nullptr, L"w2", &Log);
  TLogged T2(nullptr, L"t2", &Log);
  T2.FreeNotification(W2);
  // T2 ends after w2, at the close of the test; a kept pointer to w2 would be called then.
  delete W2;
}

TEST(TList, ChecksIndexesAndKeepsOrder) {
  int A = 1, B = 2, C = 3;
  TList L;
  L.Add(&A);
  L.Add(&C);
  L.Insert(1, &B);
  EXPECT_EQ(L.GetCount(), 3);
  EXPECT_EQ(L[1], &B);
  EXPECT_EQ(L.IndexOf(&C), 2);
  EXPECT_EQ(L.Remove(&A), 0);
  EXPECT_EQ(L.Remove(&A), -1);
  EXPECT_EQ(L.Extract(&C), &C);
  EXPECT_EQ(L.Extract(&C), nullptr);
  // Only &B is left, so index 0 is the one valid index.
  EXPECT_THROW(L.Get(1), EListError);
  EXPECT_THROW(L.Get(-1), EListError);
  EXPECT_THROW(L.Insert(3, &A), EListError);
  EXPECT_THROW(L.Delete(5), EListError);
  // Growing fills with null: B, null, null. A capacity of 1 is then refused, being below the count
  // of 3.
  L.SetCount(3);
  EXPECT_EQ(L[2], nullptr);
  EXPECT_THROW(L.SetCapacity(1), EListError);
  // The nulls must be replaced before Sort, whose comparison dereferences both pointers. B, C, A
  // becomes A, B, C, and the move then gives B, C, A.
  L.Put(1, &C);
  L.Put(2, &A);
  L.Sort([](void* X, void* Y) { return *static_cast<int*>(X) - *static_cast<int*>(Y); });
  EXPECT_EQ(L.First(), &A);
  EXPECT_EQ(L.Last(), &C);
  L.Move(0, 2);
  EXPECT_EQ(L.Last(), &A);
}

TEST(TStringList, SortedListsAndDuplicates) {
  TStringList L;
  L.SetSorted(true);
  for (const wchar_t* S : {L"pear", L"Apple", L"fig", L"apple"}) L.Add(S);
  // Not case sensitive by default: "apple" equals "Apple" and is ignored.
  EXPECT_EQ(L.GetText(), L"Apple\r\nfig\r\npear\r\n");
  // An ignored duplicate returns the index of the text already there.
  EXPECT_EQ(L.Add(L"FIG"), 1);
  int I = -1;
  // On a miss the index is the insertion point: "grape" belongs between "fig" (1) and "pear" (2).
  // Only the result tells this 2 from the 2 of the hit below.
  EXPECT_FALSE(L.Find(L"grape", I));
  EXPECT_EQ(I, 2);
  EXPECT_TRUE(L.Find(L"PEAR", I));
  EXPECT_EQ(I, 2);
  EXPECT_EQ(L.IndexOf(L"zzz"), -1);
  // A sorted list chooses positions itself, so writing at a given index is refused.
  EXPECT_THROW(L.Insert(0, L"x"), EStringListError);
  EXPECT_THROW(L.Put(0, L"x"), EStringListError);

  L.SetDuplicates(dupError);
  EXPECT_THROW(L.Add(L"fig"), EStringListError);
  EXPECT_EQ(L.GetCount(), 3);
  L.SetDuplicates(dupAccept);
  L.Add(L"fig");
  EXPECT_EQ(L.GetCount(), 4);
  EXPECT_TRUE(L.Find(L"fig", I));
  EXPECT_EQ(I, 1);  // the first of equal texts

  TStringList Ordinal;
  Ordinal.SetCaseSensitive(true);
  Ordinal.SetSorted(true);
  Ordinal.Add(L"a");
  Ordinal.Add(L"Z");
  Ordinal.Add(L"A");
  EXPECT_EQ(Ordinal.GetText(), L"A\r\nZ\r\na\r\n");  // code-unit order, no locale
  EXPECT_TRUE(TStringList().Find(L"x", I) == false && I == 0);
}

TEST(TStringList, NamesAndValues) {
  TStringList L;
  L.Add(L"ps_name=Synth One");
  L.Add(L"ps_numinputs=2");
  L.Add(L"no separator");
  L.Add(L"empty=");
  EXPECT_EQ(L.GetValue(L"PS_NAME"), L"Synth One");
  // A missing name and an empty value both read as empty text; IndexOfName tells them apart.
  EXPECT_EQ(L.GetValue(L"missing"), L"");
  EXPECT_EQ(L.GetName(2), L"");
  EXPECT_EQ(L.GetName(3), L"empty");
  EXPECT_EQ(L.GetValueFromIndex(1), L"2");
  EXPECT_EQ(L.IndexOfName(L"empty"), 3);
  L.SetValue(L"ps_numinputs", L"4");
  L.SetValue(L"ps_color", L"$40B6F6");
  L.SetValue(L"ps_name", L"");  // an empty value deletes the line
  EXPECT_EQ(L.GetText(), L"ps_numinputs=4\r\nno separator\r\nempty=\r\nps_color=$40B6F6\r\n");
  // No line has the name "a=b", so "a=b=c" is added; it reads back as name "a" and value "b=c".
  L.SetValue(L"a=b", L"c");  // the name ends at the first "=" when read back
  EXPECT_EQ(L.GetValue(L"a"), L"b=c");
}

TEST(TStringList, TextObjectsAndSorting) {
  TStringList L;
  // Each of CR LF, LF and CR ends one line, the doubled CR LF leaves one empty line, and the last
  // line needs no ending.
  L.SetText(L"one\r\ntwo\nthree\rfour\r\n\r\nsix");
  EXPECT_EQ(L.GetCount(), 6);
  EXPECT_EQ(L[4], L"");
  EXPECT_EQ(L[5], L"six");
  EXPECT_THROW(L.Get(6), EStringListError);

  struct TCounted : TObject {
    explicit TCounted(int* C) : Count(C) {}
    ~TCounted() override { ++*Count; }
    int* Count;
  };
  int Freed = 0;
  {
    TStringList Owning(true);
    Owning.AddObject(L"b", new TCounted(&Freed));
    Owning.AddObject(L"a", new TCounted(&Freed));
    TObject* First = Owning.GetObject(0);
    Owning.Sort();
    EXPECT_EQ(Owning.GetObject(1), First);  // objects travel with their texts
    Owning.Delete(0);
    EXPECT_EQ(Freed, 1);
  }
  // The list's end freed the object that Delete had left.
  EXPECT_EQ(Freed, 2);

  // The comparison gets indexes, not texts. Sizes are cast before subtracting, since an unsigned
  // difference would wrap instead of going negative. "one", "two" and "six" tie at 3 and must keep
  // their order.
  L.CustomSort([](TStringList* List, int A, int B) {
    return static_cast<int>(List->Get(A).size()) - static_cast<int>(List->Get(B).size());
  });
  EXPECT_EQ(L.GetText(), L"\r\none\r\ntwo\r\nsix\r\nfour\r\nthree\r\n");

  TStringList Copy;
  Copy.Assign(&L);
  EXPECT_EQ(Copy.GetText(), L.GetText());
  EXPECT_THROW(Copy.Assign(nullptr), EConvertError);
}
