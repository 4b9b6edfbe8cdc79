// The DSP library's vector renderer factory: the foundation's built-in renderer,
// compiled into the library and exported as the maker's library names it.
#include "VectorRaster.h"

extern "C" __declspec(dllexport) IVectorRenderer* VX_RENDERER_CALL AggCreateInstance(void* Bitmap) {
  return CreateBuiltinRenderer(Bitmap);
}
