// The wait ring: six coloured dots turning beside the mouse pointer while the
// program is busy, drawn and moved on a thread of its own so that it keeps turning
// while the window thread is blocked. One per process; the foundation's wait
// cursor starts and stops it through the process atom and its count.
#pragma once
#include <cstdint>

#include "LayeredControls.h"

// Where a dot of the ring lies at a time, in pixels of the ring's square.
struct TWaitRingDot {
  float X, Y, Radius, Opacity;
};

// The six dots at T ms after the clock was reset, for a square of Side pixels and
// the dot radius of the scale.
void WaitRingDots(int32_t Side, float DotRadius, int32_t T, TWaitRingDot (&Dots)[6]);
// The ring's side at a display scale: always odd.
int32_t WaitRingSide(double Scale);

class TWaitAnimForm : public TThreadedLayeredControl {
public:
  explicit TWaitAnimForm(TComponent* AOwner);
  ~TWaitAnimForm() override;

  void HandleCreated() override;
  void AnimateFrame() override;

  int32_t GetSide() const { return FSide; }
  float GetDotRadius() const { return FDotRadius; }
  uint32_t GetFrameCount() const { return FFrames; }

private:
  uint32_t FFrames = 0;
  int32_t FSide = 33;
  float FDotRadius = 2.2f;
};

// True when the foreground window belongs to this process.
bool IsOwnProcessForeground();
// The foreground query of the ring's frames, replaceable by tests.
extern bool (*WaitAnimForeground)();

namespace GenericAnim {
// Drops one use of the ring (the foundation's count); the last frees it.
void ReleaseWaitAnim();
// The running ring, nil when none.
TWaitAnimForm* WaitAnimInstance();
}  // namespace GenericAnim

// The library's start puts the ring into the wait cursor; its stop ends the ring
// and its thread, whatever uses were left.
void GenericAnimStart();
void GenericAnimStop();
