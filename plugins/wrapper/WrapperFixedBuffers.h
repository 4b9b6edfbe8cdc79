#pragma once
// Fixed-size processing: the host's blocks of any length go through one stereo ring
// per plugin pin, and the plugin is run on blocks of exactly the fixed size. The
// rings hold two fixed blocks; the output lags the input by the ring's length.
// Platform-free.
#include <cstdint>
#include <vector>

class TFixedBlockProcessor {
public:
  virtual ~TFixedBlockProcessor() = default;
  // One fixed block: Source is the first input ring's block (nil without inputs),
  // Dest the first output ring's block, zeroed.
  virtual void ProcessFixedBlock(float* Source, float* Dest, int32_t Frames) = 0;
};

// The most frames a fixed block may have.
inline constexpr int32_t MaxFixedBlockSize = 1 << 20;

class TWrapperFixedBuffers {
public:
  // Rings for the pins; a size below 1 or above MaxFixedBlockSize sets up nothing.
  void Setup(int32_t BlockFrames, int32_t Inputs, int32_t Outputs);
  void Release();
  bool Active() const { return FBlock > 0; }
  int32_t BlockSize() const { return FBlock; }
  int32_t RingLength() const { return 2 * FBlock; }
  // The lag of the output behind the input, in frames.
  int32_t Latency() const { return RingLength(); }
  int32_t BlocksProcessed() const { return FProcessed; }

  // One host block of Length stereo frames (Source and Dest may be one buffer).
  // An effect (HasInputs) leaves its input in Dest until the output reaches it.
  void Render(const float* Source, float* Dest, int32_t Length, bool HasInputs, TFixedBlockProcessor& Processor);

  // The rings at the block being processed, for the processor's pin buffers.
  float* InputAt(int32_t Pin);
  float* OutputAt(int32_t Pin);
  int32_t ScratchFrames() const { return int32_t(FScratch.size() / 2); }

private:
  int32_t FBlock = 0;
  std::vector<std::vector<float>> FIn, FOut;  // stereo rings
  int32_t FWrite = 0;         // input write position (frames)
  int32_t FProcess = 0;       // input block being processed
  int32_t FOutWrite = 0;      // output block being written
  int32_t FRead = 0;          // output read position
  int32_t FProcessed = 0;     // counts to 100
  std::vector<float> FScratch;
};
