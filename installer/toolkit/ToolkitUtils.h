#pragma once
// Small value routines shared by the toolkit and the installer: number
// conversion, text and byte-set helpers, raw memory access and colour
// conversion. Nothing here needs the Windows API, so the native build runs it
// under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "ValueForms.h"

// Truncates toward zero. NaN and values outside the 64-bit range give
// INT64_MIN, the value the FPU's own conversion yields for them.
int64_t FloatToInt(double value);

// Unit-by-unit comparison of two texts, a null pointer counting as the empty
// text: -1, 0 or 1.
int CompareText(const wchar_t* a, const wchar_t* b);
int CompareText(const Text& a, const Text& b);

// Compares the first count bytes like memcmp: 0 when equal, else -1 or 1.
int SameBytes(const void* a, const void* b, size_t count);

// One new byte set (text) holding the parts in order.
ByteSet JoinByteSets(std::initializer_list<std::span<const uint8_t>> parts);
Text JoinTexts(std::initializer_list<std::wstring_view> parts);

// A 32-bit integer read from or stored at an address of any alignment;
// WriteInt gives the address back.
int32_t ReadInt(const void* address);
void* WriteInt(void* address, int32_t value);

// Copies the bytes to the address: all of them, or length when it is smaller.
void WriteBytesAt(void* address, const ByteSet& bytes, std::optional<size_t> length = {});

// A window colour 0x00BBGGRR as the GDI+ colour 0xAARRGGBB. An omitted alpha
// and the alpha 255 both give 254.
uint32_t RgbToArgb(uint32_t rgb, std::optional<uint8_t> alpha = {});

// A text as UTF-16 bytes (little-endian) with its terminating zero, the form
// in which elements and menu entries keep their texts.
ByteSet TextToWide(const Text& text);

// UTF-16 bytes back to a text: up to the first zero unit or the end of the
// data, whichever comes first; an odd last byte is not part of any unit.
Text WideToText(std::span<const uint8_t> wide);
