// The interface ids against the published bytes, and every method's vtable slot
// against the published order (a slot read from a pointer to member: in the
// Itanium C++ ABI that MinGW and Linux GCC use, a virtual member pointer holds
// 1 + the slot's byte offset).
#include <vst3/Vst3.h>

#include <gtest/gtest.h>

#include <SlotOf.h>

#include <cstring>

using namespace vst3;

namespace {

// One expected id per row. The name is there for the failure message, since two differing byte
// blocks say nothing about which interface went wrong.
struct TIidRow {
  const char* Name;
  // A reference, not a copy: the row reads the library's own id object when the test runs, so it
  // does not matter whether that object was set up before or after this table.
  const TIID& Iid;
  // Sixteen raw bytes in memory order, held in a string literal. They may contain zeros, as the
  // FUnknown row does from its first byte, so string functions would stop early; the length has to
  // be given explicitly wherever this is read.
  const char* Bytes;
};

// Coverage is exactly what is listed: an interface added to the header is not checked until it
// gets a row here. The bytes stand in the order they have in memory, so a new row must be written
// that way and not in the grouped text form of a GUID, whose first three fields are integers and
// read differently on a little-endian machine.
const TIidRow IidRows[] = {
    {"FUnknown", FUnknown::iid, "\x00\x00\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"},
    {"IPluginBase", IPluginBase::iid, "\xDB\x8D\x88\x22\x6E\x15\xAE\x45\x83\x58\xB3\x48\x08\x19\x06\x25"},
    {"IPluginFactory", IPluginFactory::iid, "\x1C\x81\x4D\x7A\x11\x52\x1F\x4A\xAE\xD9\xD2\xEE\x0B\x43\xBF\x9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "\x50\xB6\x07\x00\x4B\xF2\x0B\x4C\xA4\x64\xED\xB9\xF0\x0B\x2A\xBB"},
    {"IPluginFactory3", IPluginFactory3::iid, "\xAB\xA2\x55\x45\x23\xC1\x57\x4E\x9B\x12\x29\x10\x36\x87\x89\x31"},
    {"IBStream", IBStream::iid, "\xA2\x6E\xBF\xC3\x99\x30\x52\x47\x9B\x6B\xF9\x90\x1E\xE3\x3E\x9B"},
    {"IPlugView", IPlugView::iid, "\x07\x25\xC3\x5B\x60\xD0\xEA\x49\xA6\x15\x1B\x52\x2B\x75\x5B\x29"},
    {"IPlugFrame", IPlugFrame::iid, "\x01\xAF\x7F\x36\xA9\xAF\x93\x46\x8D\x4D\xA2\xA0\xED\x08\x82\xA3"},
    {"IAttributeList", IAttributeList::iid, "\xEB\x0A\x5F\x1E\x7F\xCC\x33\x45\xA2\x54\x40\x11\x38\xAD\x5E\xE4"},
    {"IParamValueQueue", IParamValueQueue::iid, "\x18\x3A\x26\x01\x07\xED\x6F\x4F\x98\xC9\xD3\x56\x46\x86\xF9\xBA"},
    {"IParameterChanges", IParameterChanges::iid, "\x63\x96\x77\xA4\xB6\x0B\x56\x4A\xB4\x43\x84\xA8\x46\x6F\xEB\x9D"},
    {"IEventList", IEventList::iid, "\x14\x42\x2C\x3A\x63\x34\xFE\x49\xB2\xC4\xF3\x97\xB9\x69\x5A\x44"},
    {"IMessage", IMessage::iid, "\x3B\x03\x6F\x93\xC0\xC6\xDB\x47\xBB\x08\x82\xF8\x13\xC1\xE6\x13"},
    {"IConnectionPoint", IConnectionPoint::iid, "\x6F\x15\xA4\x70\x6E\x6E\x26\x40\x98\x91\x48\xBF\xAA\x60\xD8\xD1"},
    {"IHostApplication", IHostApplication::iid, "\xCC\x95\xE5\x58\x2D\xDB\x69\x49\x8B\x6A\xAF\x8C\x36\xA6\x64\xE5"},
    {"IComponentHandler", IComponentHandler::iid, "\xA3\xBE\xA0\x93\xD0\x0B\xDB\x45\x8E\x89\x0B\x0C\xC1\xE4\x6A\xC6"},
    {"IComponentHandler2", IComponentHandler2::iid, "\xB3\xB4\x40\xF0\x60\xA3\xEC\x45\xAB\xCD\xC0\x45\xB4\xD5\xA2\xCC"},
    {"IComponentHandler3", IComponentHandler3::iid, "\x17\x16\xF1\x69\x6B\xD2\x0D\x40\xA4\xB6\xB9\x64\x7B\x6E\xBB\xAB"},
    {"IUnitHandler", IUnitHandler::iid, "\xF8\x47\x51\x4B\x54\x46\x6B\x48\x8D\xAB\x30\xBA\x16\x3A\x3C\x56"},
    {"IContextMenu", IContextMenu::iid, "\x63\xC8\x93\x2E\x9C\x0C\x88\x45\x97\xDB\xEC\xF5\xAD\x17\x81\x7D"},
    {"IContextMenuTarget", IContextMenuTarget::iid, "\x75\x2E\xDF\x3C\xD3\x85\x44\x41\xBF\x86\xD3\x6B\xD7\xC4\x89\x4D"},
    {"IComponent", IComponent::iid, "\x31\xFF\x31\xE8\xD5\xF2\x01\x43\x92\x8E\xBB\xEE\x25\x69\x78\x02"},
    {"IAudioProcessor", IAudioProcessor::iid, "\x99\x3F\x04\x42\xDA\xB7\x3C\x45\xA5\x69\xE7\x9D\x9A\xAE\xC3\x3D"},
    {"IEditController", IEditController::iid, "\xE3\xBB\xD7\xDC\x42\x77\x8D\x44\xA8\x74\xAA\xCC\x97\x9C\x75\x9E"},
    {"IUnitInfo", IUnitInfo::iid, "\xB5\xD6\x4B\x3D\x3A\x91\xD2\x4F\xA8\x86\xE7\x68\xA5\xEB\x92\xC1"},
    {"IProgramListData", IProgramListData::iid, "\x1F\xB0\x83\x86\x35\x7B\x70\x4F\xA2\x65\x1D\xEC\x35\x3A\xF4\xFF"},
    {"IMidiMapping", IMidiMapping::iid, "\xF7\xF9\x0F\xDF\xB7\x49\x69\x46\xB6\x3A\xB7\x32\x7A\xDB\xF5\xE5"},
    {"IAudioPresentationLatency", IAudioPresentationLatency::iid, "\x78\xCE\x9E\x30\x7D\xEB\xAE\x4F\x8B\x22\x25\xD9\x09\xFD\x08\xB6"},
    {"IHostCommandHandler", IHostCommandHandler::iid, "\xCD\x32\x20\xF9\x84\x7A\x7C\x40\xAB\xE6\xF8\x63\x05\x8E\xA6\xC2"},
    {"ICommandList", ICommandList::iid, "\xDB\x87\xA6\xC5\xF3\x82\xE9\x44\xB3\x78\x25\x4A\x47\xC4\xD7\x12"},
};

// EXPECT rather than ASSERT keeps the loop going after a mismatch, so one run names all the wrong
// ids.
TEST(Vst3Ids, EveryInterfaceIdHasItsPublishedBytes) {
  for (const TIidRow& row : IidRows)
    EXPECT_EQ(0, std::memcmp(row.Iid.Bytes, row.Bytes, 16)) << row.Name;
}

// Starts from a byte copy at another address, so the first check can pass only if contents are
// compared and not pointers. The change is then made in the last byte, the one a comparison that
// is one byte short would miss.
TEST(Vst3Ids, SameIidComparesAllSixteenBytes) {
  uint8_t copy[16];
  std::memcpy(copy, IBStream::iid.Bytes, 16);
  EXPECT_TRUE(SameIID(copy, IBStream::iid));
  // Flips the lowest bit of byte 15: 0x9B becomes 0x9A while bytes 0 to 14 still match.
  copy[15] ^= 1;
  EXPECT_FALSE(SameIID(copy, IBStream::iid));
  // A null first id must answer false and must not be read.
  EXPECT_FALSE(SameIID(nullptr, IBStream::iid));
}

// The expected numbers are the Windows HRESULT values E_NOINTERFACE, E_FAIL, E_UNEXPECTED,
// E_NOTIMPL, E_INVALIDARG and E_OUTOFMEMORY, in that order. The other side of the binary interface
// tests these numbers, not the names. The casts compare plain 32-bit patterns, so the set top bit
// causes no signed against unsigned mismatch.
TEST(Vst3Ids, ResultCodesHaveTheirComValues) {
  EXPECT_EQ(uint32_t(kNoInterface), 0x80004002u);
  EXPECT_EQ(uint32_t(kInternalError), 0x80004005u);
  EXPECT_EQ(uint32_t(kNotInitialized), 0x8000FFFFu);
  EXPECT_EQ(uint32_t(kNotImplemented), 0x80004001u);
  EXPECT_EQ(uint32_t(kInvalidArgument), 0x80070057u);
  EXPECT_EQ(uint32_t(kOutOfMemory), 0x8007000Eu);
}

// A caller built elsewhere reaches a method by its slot number alone, so inserting, removing or
// swapping a virtual function in the header makes it call the wrong one without any compile error.
// With 8-byte pointers slot 3 lies at byte offset 24, and its member pointer holds 25. A virtual
// destructor would also shift what follows, as it takes two slots in this ABI.
TEST(Vst3Ids, MethodsSitInTheirPublishedSlots) {
  // These three head the other tables too, which is why an interface placed directly on FUnknown
  // starts at slot 3 below.
  SLOT(FUnknown, queryInterface, 0); SLOT(FUnknown, addRef, 1); SLOT(FUnknown, release, 2);
  // Two more slots, so interfaces built on IPluginBase start at 5; their inherited initialize and
  // terminate are not repeated in their own rows.
  SLOT(IPluginBase, initialize, 3); SLOT(IPluginBase, terminate, 4);
  SLOT(IPluginFactory, getFactoryInfo, 3); SLOT(IPluginFactory, countClasses, 4);
  SLOT(IPluginFactory, getClassInfo, 5); SLOT(IPluginFactory, createInstance, 6);
  // The factory versions extend one another: IPluginFactory ends at slot 6, so this one goes on at
  // 7 and IPluginFactory3 at 8.
  SLOT(IPluginFactory2, getClassInfo2, 7);
  SLOT(IPluginFactory3, getClassInfoUnicode, 8); SLOT(IPluginFactory3, setHostContext, 9);
  SLOT(IBStream, read, 3); SLOT(IBStream, write, 4); SLOT(IBStream, seek, 5); SLOT(IBStream, tell, 6);
  SLOT(IPlugView, isPlatformTypeSupported, 3); SLOT(IPlugView, attached, 4); SLOT(IPlugView, removed, 5);
  SLOT(IPlugView, onWheel, 6); SLOT(IPlugView, onKeyDown, 7); SLOT(IPlugView, onKeyUp, 8);
  SLOT(IPlugView, getSize, 9); SLOT(IPlugView, onSize, 10); SLOT(IPlugView, onFocus, 11);
  SLOT(IPlugView, setFrame, 12); SLOT(IPlugView, canResize, 13); SLOT(IPlugView, checkSizeConstraint, 14);
  SLOT(IPlugFrame, resizeView, 3);
  SLOT(IAttributeList, setInt, 3); SLOT(IAttributeList, getInt, 4); SLOT(IAttributeList, setFloat, 5);
  SLOT(IAttributeList, getFloat, 6); SLOT(IAttributeList, setString, 7); SLOT(IAttributeList, getString, 8);
  SLOT(IAttributeList, setBinary, 9); SLOT(IAttributeList, getBinary, 10);
  SLOT(IParamValueQueue, getParameterId, 3); SLOT(IParamValueQueue, getPointCount, 4);
  SLOT(IParamValueQueue, getPoint, 5); SLOT(IParamValueQueue, addPoint, 6);
  SLOT(IParameterChanges, getParameterCount, 3); SLOT(IParameterChanges, getParameterData, 4);
  SLOT(IParameterChanges, addParameterData, 5);
  SLOT(IEventList, getEventCount, 3); SLOT(IEventList, getEvent, 4); SLOT(IEventList, addEvent, 5);
  SLOT(IMessage, getMessageID, 3); SLOT(IMessage, setMessageID, 4); SLOT(IMessage, getAttributes, 5);
  SLOT(IConnectionPoint, connect, 3); SLOT(IConnectionPoint, disconnect, 4); SLOT(IConnectionPoint, notify, 5);
  SLOT(IHostApplication, getName, 3); SLOT(IHostApplication, createInstance, 4);
  SLOT(IComponentHandler, beginEdit, 3); SLOT(IComponentHandler, performEdit, 4);
  SLOT(IComponentHandler, endEdit, 5); SLOT(IComponentHandler, restartComponent, 6);
  // Back to 3, unlike the factories: IComponentHandler2 does not continue IComponentHandler, which
  // would have put setDirty at 7. A host object offering both has a separate table for each.
  SLOT(IComponentHandler2, setDirty, 3); SLOT(IComponentHandler2, requestOpenEditor, 4);
  SLOT(IComponentHandler2, startGroupEdit, 5); SLOT(IComponentHandler2, finishGroupEdit, 6);
  SLOT(IUnitHandler, notifyUnitSelection, 3); SLOT(IUnitHandler, notifyProgramListChange, 4);
  SLOT(IComponentHandler3, createContextMenu, 3);
  SLOT(IContextMenu, getItemCount, 3); SLOT(IContextMenu, getItem, 4); SLOT(IContextMenu, addItem, 5);
  SLOT(IContextMenu, removeItem, 6); SLOT(IContextMenu, popup, 7);
  SLOT(IContextMenuTarget, executeMenuItem, 3);
  // Slots 3 and 4 belong to IPluginBase, hence the start at 5.
  SLOT(IComponent, getControllerClassId, 5); SLOT(IComponent, setIoMode, 6); SLOT(IComponent, getBusCount, 7);
  SLOT(IComponent, getBusInfo, 8); SLOT(IComponent, getRoutingInfo, 9); SLOT(IComponent, activateBus, 10);
  SLOT(IComponent, setActive, 11); SLOT(IComponent, setState, 12); SLOT(IComponent, getState, 13);
  // Starting at 3 shows that IAudioProcessor is not built on IPluginBase, although a component
  // commonly implements both.
  SLOT(IAudioProcessor, setBusArrangements, 3); SLOT(IAudioProcessor, getBusArrangement, 4);
  SLOT(IAudioProcessor, canProcessSampleSize, 5); SLOT(IAudioProcessor, getLatencySamples, 6);
  SLOT(IAudioProcessor, setupProcessing, 7); SLOT(IAudioProcessor, setProcessing, 8);
  SLOT(IAudioProcessor, process, 9); SLOT(IAudioProcessor, getTailSamples, 10);
  // Built on IPluginBase like IComponent, but setState and getState sit at 6 and 7 here against 12
  // and 13 there. The shared names do not make the slots interchangeable.
  SLOT(IEditController, setComponentState, 5); SLOT(IEditController, setState, 6);
  SLOT(IEditController, getState, 7); SLOT(IEditController, getParameterCount, 8);
  SLOT(IEditController, getParameterInfo, 9); SLOT(IEditController, getParamStringByValue, 10);
  SLOT(IEditController, getParamValueByString, 11); SLOT(IEditController, normalizedParamToPlain, 12);
  SLOT(IEditController, plainParamToNormalized, 13); SLOT(IEditController, getParamNormalized, 14);
  SLOT(IEditController, setParamNormalized, 15); SLOT(IEditController, setComponentHandler, 16);
  SLOT(IEditController, createView, 17);
  SLOT(IUnitInfo, getUnitCount, 3); SLOT(IUnitInfo, getUnitInfo, 4); SLOT(IUnitInfo, getProgramListCount, 5);
  SLOT(IUnitInfo, getProgramListInfo, 6); SLOT(IUnitInfo, getProgramName, 7); SLOT(IUnitInfo, getProgramInfo, 8);
  SLOT(IUnitInfo, hasProgramPitchNames, 9); SLOT(IUnitInfo, getProgramPitchName, 10);
  SLOT(IUnitInfo, getSelectedUnit, 11); SLOT(IUnitInfo, selectUnit, 12); SLOT(IUnitInfo, getUnitByBus, 13);
  SLOT(IUnitInfo, setUnitProgramData, 14);
  SLOT(IProgramListData, programDataSupported, 3); SLOT(IProgramListData, getProgramData, 4);
  SLOT(IProgramListData, setProgramData, 5);
  // An interface with a single method still has its slot checked: 3 proves that nothing was added
  // ahead of it.
  SLOT(IMidiMapping, getMidiControllerAssignment, 3);
  SLOT(IAudioPresentationLatency, setAudioPresentationLatencySamples, 3);
  SLOT(ICommandList, getCommandCount, 3); SLOT(ICommandList, getCommandInfo, 4); SLOT(ICommandList, executeCommand, 5);
  SLOT(IHostCommandHandler, createParamCommands, 3); SLOT(IHostCommandHandler, popupCommandMenu, 4);
}

}  // namespace
