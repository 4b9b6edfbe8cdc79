/*
 * Holds the one progress record, which starts without a callback.
 */
#include "PlugNeighbours.h"

TProgressRecord ProgressRecord;
