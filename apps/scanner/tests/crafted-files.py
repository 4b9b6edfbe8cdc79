#!/usr/bin/env python3
# Files in a plugin folder that are no modules: text, a PE cut short, a PE whose
# export table points outside the file, and a 64-bit library without exports.
import struct
import sys

def pe(is64, exports, export_rva_shift=0):
    f = bytearray(0x400)
    f[0:2] = b'MZ'
    struct.pack_into('<I', f, 60, 0x80)
    nt = 0x80
    f[nt:nt + 4] = b'PE\0\0'
    struct.pack_into('<HH', f, nt + 4, 0x8664 if is64 else 0x14c, 1)
    opt_size = 240 if is64 else 224
    struct.pack_into('<HH', f, nt + 20, opt_size, 0x2002)
    opt = nt + 24
    struct.pack_into('<H', f, opt, 0x20b if is64 else 0x10b)
    dirs = opt + (108 if is64 else 92)
    struct.pack_into('<I', f, dirs, 16)
    sec = opt + opt_size
    f[sec:sec + 6] = b'.edata'
    struct.pack_into('<IIII', f, sec + 8, 0x200, 0x1000, 0x200, 0x200)
    if exports:
        struct.pack_into('<II', f, dirs + 4, 0x1000 + export_rva_shift, 40)
        struct.pack_into('<I', f, 0x200 + 24, len(exports))
        struct.pack_into('<I', f, 0x200 + 32, 0x1000 + 40)
        s = 40 + 4 * len(exports)
        for i, e in enumerate(exports):
            struct.pack_into('<I', f, 0x200 + 40 + 4 * i, 0x1000 + s)
            f[0x200 + s:0x200 + s + len(e)] = e
            s += len(e) + 1
    return bytes(f)

d = sys.argv[1]
open(d + '/not_a_pe.dll', 'wb').write(b'this is no module at all\n' * 8)
open(d + '/truncated_pe.dll', 'wb').write(pe(False, [b'VSTPluginMain'])[:0x150])
open(d + '/bad_export_rva.dll', 'wb').write(pe(False, [b'VSTPluginMain'], 0x7fff0000))
open(d + '/no_exports_64.dll', 'wb').write(pe(True, []))
