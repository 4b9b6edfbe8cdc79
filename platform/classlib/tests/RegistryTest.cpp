/*
 * Exercises the registry wrapper and the ini-style layer above it against the real registry. The
 * fixture gives each test a key path of its own and removes it afterwards, so tests must keep
 * their writes below Key. Paths with a leading backslash start at the root key, others at the key
 * currently open. The test of the machine root needs a process with the right to write there.
 */
#include <gtest/gtest.h>

#include "Registry.h"

namespace {

// Every key of these tests lives under one name of its own, removed at the end in
// both views of both roots.
class RegistryTest : public ::testing::Test {
protected:
  // The process id and tick count keep parallel or repeated runs from meeting in the same key.
  RegistryTest()
      : Key(Format(L"Software\\VxClasslibTest-%u-%u", static_cast<unsigned>(GetCurrentProcessId()),
                   static_cast<unsigned>(GetTickCount()))) {}
  // Also runs after a failed ASSERT, so nothing is left behind. A test seldom fills both roots, so
  // DeleteKey has to cope with keys that are absent.
  ~RegistryTest() override {
    for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
      for (uint32_t View : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        TRegistry R(KEY_ALL_ACCESS | View);
        R.SetRootKey(Root);
        R.DeleteKey(L"\\" + Key);
      }
  }
  // Opens with read access only, so asking never creates the key. A View of 0 means the view of
  // the process itself.
  bool Exists(HKEY Root, uint32_t View, const String& Path) {
    TRegistry R(KEY_READ | View);
    R.SetRootKey(Root);
    return R.KeyExists(L"\\" + Path);
  }
  const String Key;
};

}  // namespace

TEST_F(RegistryTest, BothViewsOfTheMachineRootAreSeparate) {
  for (uint32_t View : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    TRegistry R(KEY_ALL_ACCESS | View);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKey(Key, true));
    R.WriteString(L"View", View == KEY_WOW64_64KEY ? L"64" : L"32");
  }
  // Reading starts only after both writes. If the views shared one key, the second write would
  // have replaced "64" with "32" and the first pass here would fail.
  for (uint32_t View : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    TRegistry R(KEY_READ | View);
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(R.OpenKeyReadOnly(Key));
    EXPECT_EQ(R.ReadString(L"View"), View == KEY_WOW64_64KEY ? L"64" : L"32");
  }
  // Without a view flag a process sees its own view.
  TRegistry Own(KEY_READ);
  Own.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(Own.OpenKeyReadOnly(Key));
  // Pointer size tells a 64-bit process from a 32-bit one.
  EXPECT_EQ(Own.ReadString(L"View"), sizeof(void*) == 8 ? L"64" : L"32");
  // Deleting in one view leaves the other alone.
  TRegistry Del(KEY_ALL_ACCESS | KEY_WOW64_32KEY);
  Del.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(Del.DeleteKey(L"\\" + Key));
  EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Key));
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, Key));
}

TEST_F(RegistryTest, ValuesOfEachTypeAndTheirChecks) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(Key + L"\\Values", true));
  EXPECT_EQ(R.GetCurrentPath(), Key + L"\\Values");
  R.WriteString(L"Name", L"\u6c49\u5316 Synth");
  R.WriteInteger(L"PitchBendRange", -12);
  R.WriteBool(L"AutoSaveOptions", true);
  const uint8_t Blob[3] = {1, 2, 3};
  R.WriteBinaryData(L"Blob", Blob, 3);
  EXPECT_EQ(R.ReadString(L"Name"), L"\u6c49\u5316 Synth");
  EXPECT_EQ(R.ReadInteger(L"PitchBendRange"), -12);
  EXPECT_TRUE(R.ReadBool(L"AutoSaveOptions"));
  // A Boolean has no registry type of its own and is stored as an integer.
  EXPECT_EQ(R.GetDataType(L"AutoSaveOptions"), rdInteger);
  uint8_t Buf[3] = {};
  EXPECT_EQ(R.ReadBinaryData(L"Blob", Buf, 3), 3);
  EXPECT_EQ(Buf[2], 3);

  // A missing text reads as empty and a missing size as -1, but a missing integer raises, as there
  // is no spare value to signal it.
  EXPECT_EQ(R.ReadString(L"Absent"), L"");
  EXPECT_EQ(R.GetDataSize(L"Absent"), -1);
  EXPECT_THROW(R.ReadInteger(L"Absent"), ERegistryException);
  EXPECT_THROW(R.ReadInteger(L"Name"), ERegistryException);
  EXPECT_THROW(R.ReadString(L"PitchBendRange"), ERegistryException);
  EXPECT_THROW(R.ReadBinaryData(L"Blob", Buf, 2), ERegistryException);  // never cut to fit

  // A text stored without its terminating zero, and with half a character at the end.
  const wchar_t Raw[] = L"abc";
  // Written through the Windows API to get a size WriteString would not produce: 3 * 2 + 1 = 7
  // bytes, the three letters and half of the terminator. The reader must drop the odd byte and not
  // count on a terminator.
  RegSetValueExW(R.GetCurrentKey(), L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(Raw), 3 * sizeof(wchar_t) + 1);
  EXPECT_EQ(R.ReadString(L"Raw"), L"abc");
  // A DWORD value of the wrong length is refused, not half read.
  RegSetValueExW(R.GetCurrentKey(), L"Short", 0, REG_DWORD, Blob, 2);
  // The value has only 2 of the 4 bytes a DWORD needs.
  EXPECT_THROW(R.ReadInteger(L"Short"), ERegistryException);

  TStringList Names;
  R.GetValueNames(&Names);
  // Registry enumeration promises no order, so the names are sorted before comparing. Absent is
  // not among them, so the failed reads created nothing.
  Names.SetSorted(true);
  EXPECT_EQ(Names.GetText(), L"AutoSaveOptions\r\nBlob\r\nName\r\nPitchBendRange\r\nRaw\r\nShort\r\n");
  EXPECT_TRUE(R.DeleteValue(L"Raw"));
  EXPECT_FALSE(R.ValueExists(L"Raw"));
  R.CloseKey();
  EXPECT_THROW(R.WriteString(L"x", L"y"), ERegistryException);  // no key open
}

TEST_F(RegistryTest, KeysOpenRelativelyAndDeleteWithTheirSubkeys) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(Key, true));
  ASSERT_TRUE(R.OpenKey(L"Plugins\\VST", true));  // relative to the open key
  EXPECT_EQ(R.GetCurrentPath(), Key + L"\\Plugins\\VST");
  R.WriteString(L"Name", L"deep");
  // The leading backslash matters, because Plugins\VST is open and a relative path would be
  // created beneath it.
  ASSERT_TRUE(R.OpenKey(L"\\" + Key + L"\\Plugins\\VST3", true));
  ASSERT_TRUE(R.OpenKey(L"\\" + Key, false));
  EXPECT_TRUE(R.HasSubKeys());
  ASSERT_TRUE(R.OpenKey(L"Plugins", false));
  TStringList Keys;
  R.GetKeyNames(&Keys);
  Keys.Sort();
  // Only direct subkeys are listed, without their paths.
  EXPECT_EQ(Keys.GetText(), L"VST\r\nVST3\r\n");
  R.CloseKey();
  EXPECT_FALSE(R.OpenKey(L"\\" + Key + L"\\Nowhere", false));
  // Plugins still has VST and VST3 below it, and the plain Windows call refuses to delete such a
  // key, so the subkeys must go first.
  EXPECT_TRUE(R.DeleteKey(L"\\" + Key + L"\\Plugins"));
  EXPECT_FALSE(R.KeyExists(L"\\" + Key + L"\\Plugins"));
  EXPECT_TRUE(R.KeyExists(L"\\" + Key));
  EXPECT_FALSE(R.DeleteKey(L"\\"));  // never the root itself
}

TEST_F(RegistryTest, IniViewOverAKey) {
  TRegistryIniFile Ini(Key);
  // A section is a subkey path below Key, and the empty section name stands for Key itself.
  EXPECT_EQ(Ini.ReadInteger(L"VST\\Synth One", L"PitchBendRange", 12), 12);
  EXPECT_FALSE(Ini.ReadBool(L"VST\\Synth One", L"IsThreadSafe", false));
  // Reading found nothing and created nothing.
  EXPECT_FALSE(Exists(HKEY_CURRENT_USER, 0, Key));

  Ini.WriteBool(L"", L"AutoSaveOptions", true);
  Ini.WriteString(L"VST\\Synth One", L"Name", L"Synth One");
  Ini.WriteInteger(L"VST\\Synth One", L"MIDIInPort", -1);
  Ini.WriteBool(L"VST\\Synth One", L"IsThreadSafe", true);
  Ini.WriteString(L"VST\\Synth One", L"FixedOptions", L"$10");
  EXPECT_TRUE(Ini.ReadBool(L"", L"AutoSaveOptions", false));
  EXPECT_EQ(Ini.ReadInteger(L"VST\\Synth One", L"MIDIInPort", 0), -1);
  EXPECT_TRUE(Ini.ReadBool(L"VST\\Synth One", L"IsThreadSafe", false));
  // The dollar sign marks hexadecimal, so "$10" reads as 16.
  EXPECT_EQ(Ini.ReadInteger(L"VST\\Synth One", L"FixedOptions", 0), 16);  // a number kept as text
  // "Synth One" is no number, so the default comes back instead of an exception.
  EXPECT_EQ(Ini.ReadInteger(L"VST\\Synth One", L"Name", 7), 7);
  EXPECT_EQ(Ini.ReadString(L"VST\\Synth One", L"MIDIInPort", L""), L"-1");

  // Booleans and integers are REG_DWORD; a value kept as text stays text.
  TRegistry R(KEY_READ);
  ASSERT_TRUE(R.OpenKeyReadOnly(L"\\" + Key + L"\\VST\\Synth One"));
  EXPECT_EQ(R.GetDataType(L"IsThreadSafe"), rdInteger);
  Ini.WriteInteger(L"VST\\Synth One", L"FixedOptions", 3);
  // Writing an integer over a text value keeps the type already there. R was opened before the
  // write and still sees the new value.
  EXPECT_EQ(R.GetDataType(L"FixedOptions"), rdString);
  EXPECT_EQ(R.ReadString(L"FixedOptions"), L"3");
  R.CloseKey();

  TStringList Names;
  Ini.ReadSection(L"VST\\Synth One", &Names);
  // Name, MIDIInPort, IsThreadSafe and FixedOptions; rewriting FixedOptions added no second entry.
  EXPECT_EQ(Names.GetCount(), 4);
  EXPECT_TRUE(Ini.ValueExists(L"VST\\Synth One", L"MIDIInPort"));
  Ini.DeleteKey(L"VST\\Synth One", L"MIDIInPort");
  EXPECT_FALSE(Ini.ValueExists(L"VST\\Synth One", L"MIDIInPort"));
  Ini.ReadSections(&Names);
  // Names held four entries before the call, so ReadSections replaces the list. It goes one level
  // deep and leaves out the nested Synth One.
  EXPECT_EQ(Names.GetText(), L"VST\r\n");
  EXPECT_TRUE(Ini.SectionExists(L"VST\\Synth One"));
  // Erasing a section takes the sections nested in it along.
  Ini.EraseSection(L"VST");
  EXPECT_FALSE(Ini.SectionExists(L"VST\\Synth One"));
  EXPECT_TRUE(Ini.ReadBool(L"", L"AutoSaveOptions", false));  // the key's own values stay
}
