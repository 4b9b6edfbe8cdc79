#include "WrapperFixedBuffers.h"

#include <algorithm>
#include <cstring>

#include "SoundKernels.h"

void TWrapperFixedBuffers::Setup(int32_t BlockFrames, int32_t Inputs, int32_t Outputs) {
  Release();
  if (BlockFrames < 1 || BlockFrames > MaxFixedBlockSize) return;
  FBlock = BlockFrames;
  const size_t Ring = size_t(RingLength()) * 2;
  FIn.assign(size_t(std::max(Inputs, 0)), std::vector<float>(Ring, 0.0f));
  FOut.assign(size_t(std::max(Outputs, 0)), std::vector<float>(Ring, 0.0f));
}

void TWrapperFixedBuffers::Release() {
  FBlock = 0;
  FIn.clear();
  FOut.clear();
  FWrite = FProcess = FOutWrite = FRead = FProcessed = 0;
}

float* TWrapperFixedBuffers::InputAt(int32_t Pin) {
  return Pin >= 0 && size_t(Pin) < FIn.size() ? FIn[Pin].data() + size_t(FProcess) * 2 : nullptr;
}

float* TWrapperFixedBuffers::OutputAt(int32_t Pin) {
  return Pin >= 0 && size_t(Pin) < FOut.size() ? FOut[Pin].data() + size_t(FOutWrite) * 2 : nullptr;
}

void TWrapperFixedBuffers::Render(const float* Source, float* Dest, int32_t Length, bool HasInputs,
                                  TFixedBlockProcessor& Processor) {
  if (!Active() || Length <= 0) return;
  const TSoundKernels& K = SoundKernels();
  const size_t Bytes = size_t(Length) * 2 * sizeof(float);
  // The input is read as Dest is written: in place, it is kept aside first.
  const float* Input = Source;
  if (Dest == Source) {
    if (FScratch.size() < size_t(Length) * 2) {
      const size_t Frames = (size_t(Length) + 128 + 31) / 32 * 32;
      FScratch.resize(Frames * 2);
    }
    std::memcpy(FScratch.data(), Source, Bytes);
    Input = FScratch.data();
  }
  // Until the output reaches it, an effect's input stands in Dest; once it has,
  // the first output ring writes every frame of Dest.
  const bool Reading = FProcessed >= 2 && !FOut.empty();
  if (HasInputs && Dest != Source && !Reading) std::memcpy(Dest, Source, Bytes);
  const int32_t Ring = RingLength();
  for (int32_t Done = 0; Done < Length;) {
    // A piece never crosses a fixed block's end, so each block is processed as soon
    // as its last frame is in.
    const int32_t Piece = std::min(Length - Done, FBlock - FWrite % FBlock);
    const float* In = Input + size_t(Done) * 2;
    for (std::vector<float>& R : FIn) std::memcpy(R.data() + size_t(FWrite) * 2, In, size_t(Piece) * 2 * sizeof(float));
    // Read before processing: the block about to be written is the one that this
    // piece has just finished reading, which keeps the lag at the ring's length.
    if (FProcessed >= 2) {
      float* Out = Dest + size_t(Done) * 2;
      for (size_t o = 0; o < FOut.size(); ++o) {
        const float* From = FOut[o].data() + size_t(FRead) * 2;
        if (o == 0 && HasInputs)
          std::memcpy(Out, From, size_t(Piece) * 2 * sizeof(float));
        else
          K.StereoAdd(From, Out, Piece);
      }
      FRead = (FRead + Piece) % Ring;
    }
    FWrite = (FWrite + Piece) % Ring;
    if (FWrite % FBlock == 0) {
      for (std::vector<float>& R : FOut) std::memset(R.data() + size_t(FOutWrite) * 2, 0, size_t(FBlock) * 2 * sizeof(float));
      Processor.ProcessFixedBlock(FIn.empty() ? nullptr : InputAt(0), FOut.empty() ? nullptr : OutputAt(0), FBlock);
      FProcess = (FProcess + FBlock) % Ring;
      FOutWrite = (FOutWrite + FBlock) % Ring;
      FProcessed = std::min(FProcessed + 1, 100);
    }
    Done += Piece;
  }
}
