#pragma once
// Streams of our class library: the abstract stream, memory streams and, in the
// Windows builds, streams over a file handle and over a named file.
#include <cstdint>

#include "Classes.h"

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// Read and Write move at most Count bytes and say how many they moved: a read at
// the end returns what is there (0 past the end). ReadBuffer and WriteBuffer move
// exactly Count bytes or raise EReadError / EWriteError.
class TStream : public TObject {
public:
  virtual int32_t Read(void* Buffer, int32_t Count) = 0;
  virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  void ReadBuffer(void* Buffer, int32_t Count);
  void WriteBuffer(const void* Buffer, int32_t Count);
  // Copies Count bytes from Source's position into this stream; Count 0 copies the
  // whole of Source from its start. Returns the number of bytes copied.
  int64_t CopyFrom(TStream* Source, int64_t Count);

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t NewSize);
};

// A stream over one block of memory. Positions past the end are allowed: reading
// there gives nothing, and writing there (in a TMemoryStream) fills the gap with zeros.
class TCustomMemoryStream : public TStream {
public:
  int32_t Read(void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream* Stream);
#ifdef _WIN32
  void SaveToFile(const String& FileName);
#endif

protected:
  // Shows Size bytes at Ptr; the memory belongs to the caller.
  void SetPointer(void* Ptr, int64_t Size);

  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A growing stream in memory of its own. A block set with SetPointer stays the
// caller's: writing within it writes there, growing it moves the data into memory
// of the stream's own first.
class TMemoryStream : public TCustomMemoryStream {
public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  void SetSize(int64_t NewSize) override;
  void Clear();
  // Replaces the content by the whole of Stream.
  void LoadFromStream(TStream* Stream);
#ifdef _WIN32
  void LoadFromFile(const String& FileName);
#endif

protected:
  void SetCapacity(int64_t NewCapacity);

private:
  bool OwnsMemory() const { return FMemory == FBlock; }
  uint8_t* FBlock = nullptr;  // the memory this stream allocated, nil when none
  int64_t FCapacity = 0;
};

#ifdef _WIN32
// File open modes: one access mode ORed with one sharing mode, or fmCreate.
enum : uint32_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over an open file handle, which stays the caller's.
class THandleStream : public TStream {
public:
  explicit THandleStream(void* AHandle) : FHandle(AHandle) {}
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t NewSize) override;
  void* GetHandle() const { return FHandle; }

protected:
  void* FHandle;
};

// A stream over a named file that it opens (EFOpenError) or creates (EFCreateError,
// fmCreate: an existing file is emptied; the sharing bits may be added) and closes.
class TFileStream : public THandleStream {
public:
  TFileStream(const String& AFileName, uint32_t Mode);
  ~TFileStream() override;
  const String& GetFileName() const { return FFileName; }

private:
  String FFileName;
};
#endif
