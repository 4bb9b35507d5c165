#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Checks the program's PE image: pecheck.py EXE MAP [--max-size BYTES]

i386 PE32, GUI subsystem, OS and subsystem version 5.0, the entry point at ProgramEntry (its
address read from the linker map), an import table of exactly USER32 MessageBoxA and KERNEL32
ExitProcess, no TLS directory, no section both writable and executable, the standard alignments,
a CheckSum that is either valid or zero (not written), and at most --max-size bytes. Prints the
size and the sections; exits 1 on any failure.
"""
import argparse
import re
import struct
import sys

EXPECTED_IMPORTS = {"KERNEL32.DLL": ["ExitProcess"], "USER32.DLL": ["MessageBoxA"]}
SCN_EXECUTE, SCN_WRITE = 0x20000000, 0x80000000
DIR_IMPORT, DIR_TLS = 1, 9


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, nsections, _, _, _, opt_size, self.characteristics) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        if self.magic != 0x10B:
            raise ValueError(f"optional header magic {self.magic:#x}, not PE32")
        self.checksum_offset = opt + 64
        self.checksum = struct.unpack_from("<I", data, self.checksum_offset)[0]
        self.entry = struct.unpack_from("<I", data, opt + 16)[0]
        self.image_base, self.section_alignment, self.file_alignment = struct.unpack_from(
            "<III", data, opt + 28)
        self.os_version = struct.unpack_from("<HH", data, opt + 40)
        self.subsystem_version = struct.unpack_from("<HH", data, opt + 48)
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        ndirs = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(ndirs)]
        self.sections = []
        for i in range(nsections):
            off = opt + opt_size + 40 * i
            name = data[off:off + 8].rstrip(b"\0").decode("ascii", "replace")
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, off + 8)
            flags = struct.unpack_from("<I", data, off + 36)[0]
            self.sections.append((name, va, vsize, rawptr, rawsize, flags))

    def computed_checksum(self):
        """The CheckSum as the loader computes it: the file's 16-bit words, the field itself taken
        as zero, summed with the carries folded back in, plus the file's length."""
        data = bytearray(self.data)
        data[self.checksum_offset:self.checksum_offset + 4] = bytes(4)
        if len(data) % 2:
            data.append(0)
        total = 0
        for (word,) in struct.iter_unpack("<H", data):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        return total + len(self.data)

    def offset(self, rva):
        for _, va, vsize, rawptr, rawsize, _ in self.sections:
            if va <= rva < va + max(vsize, rawsize):
                return rawptr + rva - va
        raise ValueError(f"RVA {rva:#x} is in no section")

    def cstring(self, rva):
        off = self.offset(rva)
        return self.data[off:self.data.index(b"\0", off)].decode("ascii")

    def imports(self):
        rva, _ = self.dirs[DIR_IMPORT]
        result = {}
        while True:
            ilt, _, _, name, iat = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if not (ilt or name or iat):
                return result
            names, thunk = [], ilt or iat
            while True:
                entry = struct.unpack_from("<I", self.data, self.offset(thunk))[0]
                if entry == 0:
                    break
                names.append(f"#{entry & 0xFFFF}" if entry & 0x80000000 else self.cstring(entry + 2))
                thunk += 4
            result[self.cstring(name).upper()] = names
            rva += 20


def entry_from_map(path):
    """The address of ProgramEntry in a GNU ld map or an MSVC-style (link, lld-link) map."""
    gnu = re.compile(r"^\s*0x([0-9a-fA-F]+)\s+_?ProgramEntry(?:@0)?\s*$")
    msvc = re.compile(r"^\s*[0-9a-fA-F]{4}:[0-9a-fA-F]{8}\s+_?ProgramEntry(?:@0)?\s+([0-9a-fA-F]+)\s")
    for line in open(path, encoding="utf-8", errors="replace"):
        match = gnu.match(line) or msvc.match(line)
        if match:
            return int(match.group(1), 16)
    raise ValueError(f"no ProgramEntry in {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("map")
    parser.add_argument("--max-size", type=int, default=1024)
    args = parser.parse_args()

    data = open(args.exe, "rb").read()
    image = Image(data)
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    print(f"{args.exe}: {len(data)} bytes")
    for name, va, vsize, rawptr, rawsize, flags in image.sections:
        rights = "".join(c for c, bit in (("R", 0x40000000), ("W", SCN_WRITE), ("X", SCN_EXECUTE))
                         if flags & bit)
        print(f"  {name:8} rva {va:#07x} size {vsize:#06x} file {rawptr:#06x}+{rawsize:#06x} {rights}")

    check(image.machine == 0x14C, f"machine {image.machine:#x} (i386 is 0x14c), PE32")
    check(image.subsystem == 2, f"subsystem {image.subsystem} (2 is the Windows GUI)")
    check(image.os_version == (5, 0), "OS version %d.%d (5.0)" % image.os_version)
    check(image.subsystem_version == (5, 0), "subsystem version %d.%d (5.0)" % image.subsystem_version)
    check((image.file_alignment, image.section_alignment) == (0x200, 0x1000),
          f"alignments: file {image.file_alignment:#x}, sections {image.section_alignment:#x}")
    entry = entry_from_map(args.map) - image.image_base
    check(image.entry == entry, f"entry point {image.entry:#x}, ProgramEntry at {entry:#x}")
    imports = image.imports()
    check(imports == EXPECTED_IMPORTS, f"imports {imports}")
    tls = image.dirs[DIR_TLS] if len(image.dirs) > DIR_TLS else (0, 0)
    check(tls == (0, 0), "no TLS directory")
    wx = [s[0] for s in image.sections if s[5] & SCN_WRITE and s[5] & SCN_EXECUTE]
    check(not wx, f"no section both writable and executable {wx if wx else ''}".rstrip())
    computed = image.computed_checksum()
    check(image.checksum in (0, computed),
          f"CheckSum {image.checksum:#x} (computed {computed:#x}; zero when not written)")
    check(len(data) <= args.max_size, f"size {len(data)} <= {args.max_size}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
