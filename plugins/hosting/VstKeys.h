// Windows virtual keys as the plugin interfaces name them. VST 2's VstVirtualKey
// and VST 3's virtual key codes share their numbers from backspace (1) to alt (56);
// VST 3 goes on with equals, the context-menu key, the media keys, F13 to F24 and
// the Windows key, and names digits and letters from 128 on.
#pragma once

#include <cstdint>

// The shared code of a Windows virtual key (1..56), 0 for a key without one.
int32_t VstVirtualKey(uint32_t VirtualKey);
// The VST 3 virtual key code of a Windows virtual key, 0 for a key without one.
int16_t Vst3VirtualKey(uint32_t VirtualKey);
// VST 3 modifiers from shift state bits (1 shift, 2 alt, 4 control): Shift
// kShiftKey 1, Alt kAlternateKey 2, Ctrl kCommandKey 4 (VST 3's Ctrl on Windows).
int16_t Vst3Modifiers(uint32_t Shift);
