// The interface ids against their published bytes, and every method's slot
// against the published order (in the Itanium C++ ABI a virtual member pointer
// holds 1 + the slot's byte offset).
#include <dxi/Dxi.h>

#include <gtest/gtest.h>

#include <SlotOf.h>

#include <cstring>

using namespace dxi;

namespace {

// Pairs an interface id with its 16 bytes as they lie in memory. The first three GUID fields are
// little-endian there, so 0xFF76F7C2 is stored as C2 F7 76 FF, while the last eight bytes keep
// their written order.
struct TIidRow {
  const char* Name;
  const GUID& Iid;
  // Holds zero bytes in many rows, so it must be compared by length and not as a C string.
  const char* Bytes;
};

const TIidRow IidRows[] = {
    {"IMfxEventQueue", IID_IMfxEventQueue, "\xC2\xF7\x76\xFF\x66\xF1\xD1\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxDataQueue", IID_IMfxDataQueue, "\x21\xA6\x37\x7A\x1B\x1B\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxTempoMap", IID_IMfxTempoMap, "\xC3\xF7\x76\xFF\x66\xF1\xD1\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxMeterMap", IID_IMfxMeterMap, "\xC4\xF7\x76\xFF\x66\xF1\xD1\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxKeySigMap", IID_IMfxKeySigMap, "\x01\xE6\x89\xA4\x47\x02\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0B\x97"},
    {"IMfxInstruments", IID_IMfxInstruments, "\x01\xA0\xFC\x6B\x3D\x04\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxNameListSet", IID_IMfxNameListSet, "\xC1\x5A\x38\x24\xA8\x02\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0B\x97"},
    {"IMfxNameList", IID_IMfxNameList, "\x81\x32\x7F\x85\xA9\x02\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0B\x97"},
    {"IMfxInputPulse", IID_IMfxInputPulse, "\x21\x61\xC4\xF5\x4A\x3C\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxBufferFactory", IID_IMfxBufferFactory, "\x41\xB6\x79\xC7\xE2\xED\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxEventQueue2", IID_IMfxEventQueue2, "\xA1\x73\x12\xC5\xEA\xF0\xD2\x11\xA8\xE0\x00\x00\xA0\x09\x0D\xAF"},
    {"IMfxSoftSynth", IID_IMfxSoftSynth, "\x39\xF2\xBD\x5B\x46\x30\xAA\x4D\x8A\xDD\x3B\x93\x73\x54\x5B\x74"},
    {"IMfxNameList2", IID_IMfxNameList2, "\xF9\x6C\xDA\xBA\xA5\x77\x48\x4F\xB6\xFA\x66\x15\x4E\x4B\x16\x3B"},
    {"IMfxTimeConverter", IID_IMfxTimeConverter, "\xA0\xAB\x94\xFF\xF9\x4D\x20\x41\x94\x7D\x5E\x30\x3E\x49\xB8\x1F"},
    {"IMfxNotifyHost", IID_IMfxNotifyHost, "\xF6\x1E\x9E\x43\xBA\x2C\xF8\x48\xA8\x57\x51\xC5\x72\x4A\x4F\x6C"},
    {"IMfxInstrument", IID_IMfxInstrument, "\xDF\x71\xC1\x2A\xE3\x81\x6C\x49\xBA\x7A\x92\xEF\x10\xB4\x17\xD9"},
    {"IMfxSoftSynth2", IID_IMfxSoftSynth2, "\x3F\x45\x88\x6E\x85\x4A\x59\x41\xB6\x58\x88\xC4\x3D\x28\x82\x87"},
    {"IMfxInputCallback", IID_IMfxInputCallback, "\x27\x1A\x1B\xFA\x1E\x8B\x4C\x4C\x9E\xAE\xF8\xC6\x0E\x05\x38\x1D"},
    {"IMfxInputPort", IID_IMfxInputPort, "\x08\xEE\xC2\x49\xCA\x7D\xF3\x4D\x9A\x41\x35\xCF\xDB\x44\xF1\x2E"},
    {"IMfxNotify", IID_IMfxNotify, "\x66\x23\x3B\x75\xD2\x6C\x61\x4E\x99\x9B\x91\x28\xFC\xDB\x7B\xCD"},
    {"IHostTransport", IID_IHostTransport, "\xD1\xDB\xB5\xB1\x24\x6E\x22\x45\xBE\xB3\xAE\x01\x6D\x1D\x31\xDF"},
    {"IStaticFilterPreset", IID_IStaticFilterPreset, "\x60\x24\xA2\x36\xC9\x0C\xD0\x11\x85\x74\x00\xA0\xC9\x05\x39\x12"},
};

// Comparing raw memory works because a GUID is 16 bytes without padding. The expectation does not
// stop the loop, so one run names each id that differs.
TEST(DxiIds, InterfaceIdsHaveTheirPublishedBytes) {
  for (const auto& Row : IidRows) EXPECT_EQ(0, std::memcmp(&Row.Iid, Row.Bytes, 16)) << Row.Name;
}

// The expected offsets follow from the packing. In MfxEvent the time takes bytes 0 to 3, the port
// and channel 4 and 5, the type 6 to 9, and the per-type data starts at 10. That data is 7 bytes
// for a note (3 + 4) but 8 for a 64-bit handle, which gives 17 or 18 in total.
TEST(DxiIds, RecordsHaveTheirPublishedLayout) {
  EXPECT_EQ(sizeof(MfxEvent), sizeof(void*) == 4 ? 17u : 18u);
  EXPECT_EQ(offsetof(MfxEvent, m_byChan), 5u);
  EXPECT_EQ(offsetof(MfxEvent, m_nWheel), 10u);
  // The patch and bank-select bytes take 10 and 11, so the bank follows at 12 with no padding.
  EXPECT_EQ(offsetof(MfxEvent, m_nBank), 12u);
  EXPECT_EQ(offsetof(MfxEvent, m_wVal), 12u);
  EXPECT_EQ(offsetof(MfxData, m_byData2), 6u);
  EXPECT_EQ(sizeof(MFX_TIME), 16u);
  EXPECT_EQ(offsetof(MFX_TIME, lTicks), 8u);
  // This record is outside the packed region: 4 + 4 + 2 bytes are rounded up to 12 by the
  // alignment of its 32-bit fields.
  EXPECT_EQ(sizeof(MfxNotifyMsg), 12u);
  EXPECT_EQ(offsetof(MfxNotifyMsg, m_maskSet), 8u);
}

// IUnknown's three methods fill slots 0 to 2, so an interface's own methods start at 3. A derived
// interface continues after its base: IMfxSoftSynth ends at 17 and IMfxSoftSynth2 adds 18.
// Checking a late method also catches one inserted or removed before it, since that shifts its
// slot.
TEST(DxiIds, MethodsSitInTheirPublishedSlots) {
  SLOT(IMfxSoftSynth, Connect, 3); SLOT(IMfxSoftSynth, Disconnect, 4); SLOT(IMfxSoftSynth, OnStart, 5);
  SLOT(IMfxSoftSynth, OnLoop, 6); SLOT(IMfxSoftSynth, OnStop, 7); SLOT(IMfxSoftSynth, OnEvents, 8);
  SLOT(IMfxSoftSynth, OnInput, 9); SLOT(IMfxSoftSynth, GetPatchNames, 13); SLOT(IMfxSoftSynth, GetNoteNames, 14);
  SLOT(IMfxSoftSynth, GetNrpnNames, 17); SLOT(IMfxSoftSynth2, GetInstrument, 18);
  // IMfxInstrument does not derive from IMfxSoftSynth, so methods of the same name sit elsewhere:
  // GetNoteNames is 8 here and 14 there.
  SLOT(IMfxInstrument, GetNoteNames, 8); SLOT(IMfxInstrument, GetNrpnNames, 11);
  SLOT(IMfxDataQueue, GetAt, 5); SLOT(IMfxEventQueue, GetAt, 5); SLOT(IMfxEventQueue2, GetBufferFactory, 6);
  SLOT(IMfxBufferFactory, GetPointer, 5);
  SLOT(IHostTransport, GetTransportState, 4); SLOT(IHostTransport, GetTransportTime, 6); SLOT(IMfxNotify, OnMfxNotify, 3);
  SLOT(IMfxTempoMap, TicksToMsecs, 3); SLOT(IMfxTempoMap, GetTicksPerQuarterNote, 5); SLOT(IMfxTempoMap, GetTempoAt, 8);
  SLOT(IMfxTimeConverter, ConvertMfxTime, 3);
  SLOT(IMfxMeterMap, GetMeterAt, 7); SLOT(IMfxKeySigMap, GetKeySigAt, 5);
  SLOT(IMfxNameList, GetAt, 5); SLOT(IMfxNameList2, GetCount, 6); SLOT(IMfxNameList2, Lookup, 9);
  SLOT(IMfxNameListSet, GetAt, 4); SLOT(IMfxInstruments, GetTheControllerNameLists, 5);
  SLOT(IMfxInputPulse, EndPulse, 5); SLOT(IMfxNotifyHost, OnMfxNotifyHost, 3);
  SLOT(IMfxInputCallback, OnEvent, 3); SLOT(IMfxInputPort, SetInputCallback, 3);
  SLOT(IStaticFilterPreset, GetPresetCount, 3); SLOT(IStaticFilterPreset, GetPresetName, 4);
  SLOT(IStaticFilterPreset, UsePreset, 5);
  // The dxi:: prefix is needed because medparam.h declares a global IMediaParams too, and with the
  // using directive the bare name would be ambiguous.
  SLOT(dxi::IMediaParams, GetParam, 3); SLOT(dxi::IMediaParams, SetParam, 4); SLOT(dxi::IMediaParams, SetTimeFormat, 7);
  // The Reserved methods hold the gaps open: without Reserved3 and Reserved4, Initialize would
  // move from 5 to 3 and a call through slot 5 would reach another method.
  SLOT(IInPlaceFilter2, Initialize, 5); SLOT(IInPlaceFilter2, CheckFormat, 9); SLOT(IInPlaceFilter2, SetFormat, 10);
  SLOT(IInPlaceFilter2, Prepare, 11); SLOT(IInPlaceFilter2, Reset, 13); SLOT(IInPlaceFilter2, ProcessInPlace, 15);
}

}  // namespace
