#include "Payloads.h"

#include <cstring>

// The payload files are build inputs (LOCHSET_FONT_FILE, LOCHSET_ARCHIVE_FILE);
// the assembler takes them in whole and works out their lengths.
#if defined(__i386__)
#define VX_SYMBOL(name) "_" #name
#else
#define VX_SYMBOL(name) #name
#endif
#define VX_PAYLOAD(name, file)          \
  ".globl " VX_SYMBOL(name) "\n"        \
  ".balign 16\n" VX_SYMBOL(name) ":\n"  \
  ".long 1\n"                           \
  ".long 2f - 1f\n"                     \
  "1:\n"                                \
  ".incbin \"" file "\"\n"              \
  "2:\n"

__asm__(".section .rdata,\"dr\"\n"
        VX_PAYLOAD(FontPayload, LOCHSET_FONT_FILE)
        VX_PAYLOAD(ArchivePayload, LOCHSET_ARCHIVE_FILE)
        ".text\n");

ByteView PayloadBytes(const uint8_t* constant) {
  uint32_t marker, length;
  memcpy(&marker, constant, 4);
  memcpy(&length, constant + 4, 4);
  return marker == 1 ? ByteView(constant + 8, length) : ByteView();
}
