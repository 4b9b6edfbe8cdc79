#pragma once
// The adapter's pending MIDI events and loop markers in time order. The host's
// streaming thread inserts and takes events while it renders, so nodes are made
// in advance and recycled: an insert never allocates.
#include <cstdint>
#include <vector>

enum TMfxEventKind : int32_t { ekNone = -1, ekLoopMarker = 0, ekMidi = 1 };

struct TMfxQueuedEvent {
  uint32_t Serial = 0;  // stamped at insert from a process-wide counter
  int32_t Generation = 0;
  int32_t HostTime = 0;
  int32_t DuePosition = -1;  // samples
  int32_t Kind = ekNone;
  uint32_t Data = 0;  // the MIDI short message, or a marker's restart position
};

class TMfxEventQueue {
public:
  struct TNode {
    TMfxQueuedEvent Event;
    TNode* Next = nullptr;
    TNode* Prev = nullptr;
  };

  explicit TMfxEventQueue(int Capacity);
  ~TMfxEventQueue();
  TMfxEventQueue(const TMfxEventQueue&) = delete;
  TMfxEventQueue& operator=(const TMfxEventQueue&) = delete;

  void SetCapacity(int N);
  int Capacity() const { return FCapacity; }
  int Count() const { return FCount; }
  bool IsFull() const { return FCount >= FCapacity; }
  bool Empty() const { return FCount == 0; }

  // Links a copy of Event in (generation, host time) order after every node whose
  // key is not later, and gives its position from the head; -1 (dropped) when no
  // node is free.
  int Insert(const TMfxQueuedEvent& Event);
  // The head, or kind -1 and due position -1 when empty.
  TMfxQueuedEvent Peek() const;
  TMfxQueuedEvent Pop();
  void RemoveGeneration(int32_t Generation);  // every MIDI event of that generation
  void Clear();

  const TNode* Head() const { return FHead; }

private:
  void Unlink(TNode* Node);
  void Recycle(TNode* Node);

  std::vector<TNode*> FFree;  // the free stack; its size is the top
  int FCapacity = 0;
  int FCount = 0;
  TNode* FHead = nullptr;
  TNode* FTail = nullptr;
};
