#include <gtest/gtest.h>

#include <windows.h>

#include "Streams.h"

namespace {

// A file name of this test's own in the temporary folder, removed at the end.
class TTempFile {
public:
  TTempFile() {
    wchar_t Dir[MAX_PATH], Name[MAX_PATH];
    GetTempPathW(MAX_PATH, Dir);
    GetTempFileNameW(Dir, L"vxc", 0, Name);
    FName = Name;
  }
  ~TTempFile() { DeleteFileW(FName.c_str()); }
  const String& Name() const { return FName; }

private:
  String FName;
};

}  // namespace

TEST(TFileStream, CreateWriteReopenRead) {
  TTempFile F;
  {
    TFileStream W(F.Name(), fmCreate);
    W.WriteBuffer("0123456789", 10);
    EXPECT_EQ(W.GetSize(), 10);
    W.SetSize(6);
    EXPECT_EQ(W.GetSize(), 6);
  }
  TFileStream R(F.Name(), fmOpenRead | fmShareDenyWrite);
  char Buf[16] = {};
  EXPECT_EQ(R.Read(Buf, 16), 6);
  EXPECT_STREQ(Buf, "012345");
  EXPECT_EQ(R.Read(Buf, 16), 0);
  EXPECT_EQ(R.Seek(-2, soEnd), 4);
  EXPECT_THROW(R.ReadBuffer(Buf, 3), EReadError);
  EXPECT_THROW(R.Seek(-100, soCurrent), EStreamError);
  EXPECT_EQ(R.Write("x", 1), 0);  // opened for reading only
  // Another opener may read but not write while this one holds the file.
  EXPECT_NO_THROW(TFileStream(F.Name(), fmOpenRead | fmShareDenyNone));
  EXPECT_THROW(TFileStream(F.Name(), fmOpenReadWrite | fmShareDenyNone), EFOpenError);
}

TEST(TFileStream, ReportsFilesItCannotOpen) {
  try {
    TFileStream S(L"C:\\no such folder\\no such file.bin", fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message().rfind(L"Cannot open file \"C:\\no such folder\\no such file.bin\". ", 0), 0u) << E.what();
  }
  EXPECT_THROW(TFileStream(L"C:\\no such folder\\new.bin", fmCreate), EFCreateError);
}

TEST(TMemoryStream, FileRoundTripAndTextFiles) {
  TTempFile F;
  TMemoryStream M;
  M.WriteBuffer("state\0bytes", 11);
  M.SaveToFile(F.Name());
  TMemoryStream Back;
  Back.LoadFromFile(F.Name());
  EXPECT_EQ(std::string(static_cast<char*>(Back.Memory()), 11), std::string("state\0bytes", 11));

  TStringList L;
  L.Add(L"ps_name=\u6c49\u5316");
  L.Add(L"ps_numinputs=2");
  L.SaveToFile(F.Name(), teUnicode);
  TStringList R;
  R.LoadFromFile(F.Name());
  EXPECT_EQ(R.GetValue(L"ps_name"), L"\u6c49\u5316");
  EXPECT_EQ(R.GetValue(L"ps_numinputs"), L"2");
  EXPECT_EQ(R.GetObject(0), nullptr);  // the same name here, after <windows.h>, as in the library
}

TEST(THandleStream, LeavesTheHandleToItsOwner) {
  TTempFile F;
  HANDLE H = CreateFileW(F.Name().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(H, INVALID_HANDLE_VALUE);
  {
    THandleStream S(H);
    S.WriteBuffer("abc", 3);
    S.SetPosition(1);
    char C;
    S.ReadBuffer(&C, 1);
    EXPECT_EQ(C, 'b');
  }
  DWORD Size = GetFileSize(H, nullptr);
  EXPECT_EQ(Size, 3u);  // the handle still works after the stream is gone
  CloseHandle(H);
}
