#pragma once
// The copy operations between the workstation's stereo buffers and the hosted
// plugin's pins: host input into the plugin's input buffers, the plugin's outputs
// back into the host's buffers, each for one interleaved stereo buffer per pin or
// one mono buffer per channel. A derived class finds the host-side buffer of a pin.
// Platform-free: it knows the pins only as their channel counts.
#include <cstdint>
#include <vector>

#include "SysUtils.h"

// One pin as the copy operations walk it.
struct TWrapperPin {
  int32_t Channels;  // 1 or 2 (outputs may have more in the per-channel layout)
  bool Active;       // the workstation side is connected
};

class TWrapperProcessInterface {
public:
  virtual ~TWrapperProcessInterface() = default;

  // The host buffer of pin Index (stereo), or Default.
  virtual float* GetInputBuffer(int32_t Index, float* Default, bool Done) = 0;
  virtual float* GetOutputBuffer(int32_t Index, float* Default, bool Done) = 0;
  virtual void ReleaseInputBuffer(int32_t Index, float* Buffer, bool Done) = 0;
  virtual void ReleaseOutputBuffer(int32_t Index, float* Buffer, bool Done) = 0;
  virtual void ShowMessage(const String& Text) = 0;

  // The plugin's pins; PerChannel when it takes one buffer per channel (then the
  // scratch buffer is in use).
  void SetPins(std::vector<TWrapperPin> Inputs, std::vector<TWrapperPin> Outputs, bool PerChannel);
  const std::vector<TWrapperPin>& GetInputPins() const { return FInputs; }
  const std::vector<TWrapperPin>& GetOutputPins() const { return FOutputs; }
  void SetProcessInactiveOutputs(bool Value) { FProcessInactive = Value; }
  // The scratch buffer for Frames stereo frames (per-channel layout only).
  void SetBlockSize(int32_t Frames);
  // Grows the scratch buffer when Frames is more than it holds (only then does the
  // audio path allocate).
  void EnsureBlockSize(int32_t Frames);

  // Pin i of the plugin gets its host input: a mono pin the mix-down (L + R) x 0.5,
  // a stereo pin the stereo frames.
  void CopyInputs(float* Default, float* const* PinBuffers, int32_t Frames);
  // The same into one buffer per channel: ChannelCount buffers, filled pin by pin.
  void CopyInputsSplit(float* Default, float* const* ChannelBuffers, int32_t ChannelCount, int32_t Frames);
  // Every output pin is added into its host buffer at unity gain; HostOut is
  // cleared first when the plugin has inputs.
  void CopyOutputs(float* const* PinBuffers, float* HostOut, int32_t Frames);
  void CopyOutputsSplit(float* const* ChannelBuffers, float* HostOut, int32_t ChannelCount, int32_t Frames);

  static int32_t ChannelTotal(const std::vector<TWrapperPin>& Pins);

protected:
  bool Copies(const TWrapperPin& Pin) const { return Pin.Active || FProcessInactive; }

  std::vector<float> FScratch;  // stereo frames
  std::vector<TWrapperPin> FInputs, FOutputs;
  bool FPerChannel = false;
  bool FProcessInactive = true;
};
