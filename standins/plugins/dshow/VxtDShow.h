// Shared parts of the DirectShow test server: the record, the parameter block of
// the effects, and the makers of each class.
#pragma once

#include "DShowFilter.h"
#include "VxtDShowIds.h"

TVxtDShowRecord& VxtRecord();

IUnknown* CreateVxtGain();
IUnknown* CreateVxtMono();
IUnknown* CreateVxtReject();
IUnknown* CreateVxtTwoSamples();
IUnknown* CreateVxtInPlace();
IUnknown* CreateVxtBadFormats();
IUnknown* CreateVxtLongSample();
IUnknown* CreateVxtCrashReceive();
IUnknown* CreateVxtEndlessPins();
IUnknown* CreateVxtNullRenderer();
IUnknown* CreateVxtSynth();
IUnknown* CreateVxtGainPage();

// The gain the page shows: of the filter it was given.
float VxtGainOf(IUnknown* Filter);
