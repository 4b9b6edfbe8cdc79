#include "BaseDX_EventQueue.h"

#include <atomic>

namespace {
std::atomic<uint32_t> GSerial{0};

bool Later(const TMfxQueuedEvent& A, const TMfxQueuedEvent& B) {
  return A.Generation != B.Generation ? A.Generation > B.Generation : A.HostTime > B.HostTime;
}
}  // namespace

TMfxEventQueue::TMfxEventQueue(int Capacity) { SetCapacity(Capacity); }

TMfxEventQueue::~TMfxEventQueue() {
  Clear();
  for (TNode* N : FFree) delete N;
}

void TMfxEventQueue::SetCapacity(int N) {
  if (N < 0) N = 0;
  // Queued nodes stay queued; the free stack is cut or filled so that the nodes
  // owned come to N (or to the queued count when more are queued).
  int WantFree = N - FCount;
  if (WantFree < 0) WantFree = 0;
  while (int(FFree.size()) > WantFree) {
    delete FFree.back();
    FFree.pop_back();
  }
  FFree.reserve(size_t(WantFree));
  while (int(FFree.size()) < WantFree) FFree.push_back(new TNode);
  FCapacity = FCount + int(FFree.size());
}

int TMfxEventQueue::Insert(const TMfxQueuedEvent& Event) {
  if (FFree.empty()) return -1;
  TNode* Node = FFree.back();
  FFree.pop_back();
  Node->Event = Event;
  Node->Event.Serial = ++GSerial;
  // From the tail: most events arrive in order, so the search is short.
  TNode* After = FTail;
  int Pos = FCount;
  while (After && Later(After->Event, Node->Event)) {
    After = After->Prev;
    --Pos;
  }
  Node->Prev = After;
  Node->Next = After ? After->Next : FHead;
  if (Node->Next) Node->Next->Prev = Node; else FTail = Node;
  if (After) After->Next = Node; else FHead = Node;
  ++FCount;
  return Pos;
}

TMfxQueuedEvent TMfxEventQueue::Peek() const {
  if (!FHead) return {};
  return FHead->Event;
}

TMfxQueuedEvent TMfxEventQueue::Pop() {
  if (!FHead) return {};
  TNode* Node = FHead;
  TMfxQueuedEvent E = Node->Event;
  Unlink(Node);
  Recycle(Node);
  return E;
}

void TMfxEventQueue::RemoveGeneration(int32_t Generation) {
  for (TNode* N = FHead; N;) {
    TNode* Next = N->Next;
    if (N->Event.Kind == ekMidi && N->Event.Generation == Generation) {
      Unlink(N);
      Recycle(N);
    }
    N = Next;
  }
}

void TMfxEventQueue::Clear() {
  while (FHead) {
    TNode* N = FHead;
    Unlink(N);
    Recycle(N);
  }
}

void TMfxEventQueue::Unlink(TNode* Node) {
  if (Node->Prev) Node->Prev->Next = Node->Next; else FHead = Node->Next;
  if (Node->Next) Node->Next->Prev = Node->Prev; else FTail = Node->Prev;
  Node->Next = Node->Prev = nullptr;
  --FCount;
}

void TMfxEventQueue::Recycle(TNode* Node) {
  // A free stack already as large as the capacity allows cannot take it back: the
  // node is freed and the capacity counts one node fewer.
  if (FCount + int(FFree.size()) >= FCapacity) {
    delete Node;
    --FCapacity;
    return;
  }
  FFree.push_back(Node);
}
