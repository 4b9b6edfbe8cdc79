#pragma once
// The file drag source: a list of files offered to other programs as CF_HDROP
// over OLE's DoDragDrop, with the copy effect only. Windows builds only.
#include <windows.h>

#include <atomic>

#include "Classes.h"

enum TDragResult { drDropCopy, drCancel, drOutMemory, drUnknown };

class TDropFileSource : public TComponent {
public:
  explicit TDropFileSource(TComponent* AOwner);
  TStrings* GetFiles() { return &FFiles; }
  // Starts the drag now (the caller knows the mouse has moved far enough) and
  // returns when the user drops or cancels; the thread needs OLE started.
  TDragResult Execute();
  // Readable from any thread (a test's hand watches it).
  bool GetDragInProgress() const { return FInProgress; }

private:
  TStringList FFiles;
  std::atomic<bool> FInProgress{false};
};

// The CF_HDROP block of a list of files (a DROPFILES header and the names, each
// ended by a zero, with a zero after the last), in memory of GlobalAlloc.
HGLOBAL MakeHDrop(const std::vector<String>& Files);
