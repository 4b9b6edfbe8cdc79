#include "PlugNeighbours.h"

int32_t QuickPopup::ManagerQuery(intptr_t, intptr_t) { return 0; }

TProgressRecord ProgressRecord;
