// The DSP library stand-in: the primitives that the foundation also keeps as its
// built-in fallbacks, compiled here under their plain names and exported.
#define IPP_PRIM(name) name
#define IPP_EXPORT __declspec(dllexport)
#include "IppPrims.cpp"
