#!/usr/bin/env python3
"""Writes a C++ header of registry rows for every routine g_<name> of a boot
ROM (bracketed by g_<name> and g_<name>_end): its address, word count and the
CRC-32 of its words, taken from the linked program and the ROM image."""
import subprocess
import sys
import zlib


def main():
    nm, elf, rom, out = sys.argv[1:5]
    syms = {}
    for line in subprocess.run([nm, elf], check=True, capture_output=True, text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3:
            syms[parts[2]] = int(parts[0], 16) & 0xFFFFFFFF
    image = open(rom, "rb").read()
    lines = ["// Generated from the linked test ROM; do not edit.", "#pragma once"]
    for name in sorted(s for s in syms if s.startswith("g_") and not s.endswith("_end")):
        start, end = syms[name], syms.get(name + "_end")
        if end is None:
            continue
        off = start - 0xBFC00000
        words = (end - start) // 4
        crc = zlib.crc32(image[off:off + 4 * words]) & 0xFFFFFFFF
        lines.append(f"#define ROW_{name[2:].upper()} 0x{start:08x}u, {words}u, 0x{crc:08x}u")
    open(out, "w").write("\n".join(lines) + "\n")


main()
