// The explicit, reference-counted start and stop of the foundation's units. Nothing
// of this runs in DllMain or a static constructor: the first entry point of a
// component calls FoundationStart, its last release FoundationStop.
#pragma once

// Runs the units' initialisations in order (library folders, optional system entry
// points, the DSP binding, the bitmap unit) on the first call; later calls only count.
void FoundationStart();
// Undoes them in reverse order when the count drops to zero.
void FoundationStop();
int FoundationStartCount();
