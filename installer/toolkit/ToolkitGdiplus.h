#pragma once
// The GDI+ flat API as the toolkit uses it: the handle types by their short
// names. Source files add `using namespace Gdiplus::DllExports;` for the calls.
#include <windows.h>
#include <gdiplus.h>

using Gdiplus::ARGB;
using Gdiplus::GpBitmap;
using Gdiplus::GpFont;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpStatus;
using Gdiplus::GpStringFormat;
