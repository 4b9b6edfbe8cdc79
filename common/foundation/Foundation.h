// The explicit, reference-counted start and stop of the foundation's units. Nothing
// of this runs in DllMain or a static constructor: the first entry point of a
// component calls FoundationStart, its last release FoundationStop.
#pragma once
#include <span>

// One step of the start: Start runs on the first FoundationStart, Stop when the
// count drops to zero again. Either may be nil.
struct TFoundationStep {
  void (*Start)();
  void (*Stop)();
};

// Runs the steps in order on the first call: the foundation's own (library
// folders, optional system entry points, the DSP binding, the bitmap unit), then the component's
// (its options, say). Later calls only count; one lock orders them all.
void FoundationStart(std::span<const TFoundationStep> ComponentSteps = {});
// Undoes the steps of the first call in reverse order when the count drops to zero.
void FoundationStop();
int FoundationStartCount();

// Registers a step of a unit above the foundation (one that frees what it still
// holds, such as modules of plugins that were never released) to run at the last
// FoundationStop, before the foundation's own steps; the latest registered runs
// first, each step once however often it was registered. A step must not start or
// stop the foundation.
void FoundationAtStop(void (*Step)());
