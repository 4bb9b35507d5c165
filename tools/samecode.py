#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Checks that an image runs a library's object code byte for byte: samecode.py ARCHIVE IMAGE MAP

Every section of the archive's COFF objects (i386) that the linker placed in the PE image, as its
map says (GNU ld's map, or the MSVC-style map of link and lld-link), is compared with the image at
that address, its relocated fields (DIR32, DIR32NB, REL32) resolved to the addresses they point
to in the image. A section that a compared one refers to but the map does not place (a static
function, a constant) is found through that reference and compared in turn. --require NAME: the
function NAME (C linkage) must be among the compared code. --flip NAME flips one byte of NAME's
code in a copy of the image held in memory first, so that the check must fail: its own test.
Prints a line per section; exits 1 on any difference or anything that cannot be placed.
"""
import argparse
import os
import re
import struct
import sys

from pecheck import Image

SCN_CNT_CODE, SCN_CNT_UNINITIALIZED_DATA = 0x20, 0x80
SCN_LNK_NRELOC_OVFL = 0x01000000
SYM_UNDEFINED, SYM_ABSOLUTE = 0, -1
CLASS_EXTERNAL = 2
REL_ABSOLUTE, REL_DIR32, REL_DIR32NB, REL_REL32 = 0x0, 0x6, 0x7, 0x14
REL_NAMES = {REL_DIR32: "DIR32", REL_DIR32NB: "DIR32NB", REL_REL32: "REL32"}


class CheckError(Exception):
    pass


class Section:
    def __init__(self, obj, index, name, data, relocs, flags):
        self.obj, self.index, self.name, self.data = obj, index, name, data
        self.relocs, self.flags = relocs, flags  # relocs: (offset, symbol index, type)
        self.address = None  # in the image, once known
        self.placed_by = None

    def label(self):
        names = [s.name for s in self.obj.symbols.values()
                 if s.section is self and s.external and s.name != self.name]
        return f"{self.obj.member}:{self.name}" + (f" ({', '.join(names)})" if names else "")


class Symbol:
    def __init__(self, name, value, section, external):
        self.name, self.value, self.section, self.external = name, value, section, external


class CoffObject:
    """An i386 COFF object: its sections with their relocations, and its symbols."""

    def __init__(self, member, data):
        self.member = member
        machine, nsections, _, symtab, nsymbols, opt_size, _ = struct.unpack_from("<HHIIIHH", data)
        if machine != 0x14C:
            raise CheckError(f"{member}: machine {machine:#x}, not an i386 COFF object")
        strtab = symtab + 18 * nsymbols

        def string(raw):
            if raw[:1] == b"/" and raw[1:].rstrip(b"\0").isdigit():  # a long section name
                raw = data[strtab + int(raw[1:].rstrip(b"\0")):]
            elif raw[:4] == b"\0\0\0\0" and len(raw) == 8:  # a long symbol name
                raw = data[strtab + struct.unpack_from("<I", raw, 4)[0]:]
            return raw.split(b"\0", 1)[0].decode("ascii", "replace")

        self.sections = []
        for i in range(nsections):
            off = 20 + opt_size + 40 * i
            size, rawptr, relptr, _, nrelocs, _, flags = struct.unpack_from("<IIIIHHI", data,
                                                                            off + 16)
            if flags & SCN_LNK_NRELOC_OVFL and nrelocs == 0xFFFF:  # the count is the first entry
                nrelocs = struct.unpack_from("<I", data, relptr)[0]
                relptr += 10
                nrelocs -= 1
            relocs = [struct.unpack_from("<IIH", data, relptr + 10 * r) for r in range(nrelocs)]
            content = b"" if flags & SCN_CNT_UNINITIALIZED_DATA else data[rawptr:rawptr + size]
            name = string(data[off:off + 8])
            self.sections.append(Section(self, i + 1, name, content, relocs, flags))

        self.symbols = {}  # by symbol table index
        i = 0
        while i < nsymbols:
            off = symtab + 18 * i
            value, number, _, storage, naux = struct.unpack_from("<IhHBB", data, off + 8)
            section = self.sections[number - 1] if number > 0 else number
            self.symbols[i] = Symbol(string(data[off:off + 8]), value, section,
                                     storage == CLASS_EXTERNAL)
            i += 1 + naux


def archive_members(path):
    """(name, data) of each object in an ar archive, GNU or MSVC-style (lib, llvm-lib)."""
    data = open(path, "rb").read()
    if data[:8] != b"!<arch>\n":
        raise CheckError(f"{path}: not an ar archive")
    long_names, off = b"", 8
    while off + 60 <= len(data):
        name = data[off:off + 16].decode("ascii").rstrip()
        size = int(data[off + 48:off + 58])
        body = data[off + 60:off + 60 + size]
        off += 60 + size + (size & 1)
        if name == "//":
            long_names = body
        elif name == "/" or name.startswith("/<"):
            continue  # the symbol indexes
        elif body[:4] == b"\0\0\xff\xff":
            continue  # a short import record, no code
        else:
            if name.startswith("/"):
                name = re.split(rb"[\0\n]", long_names[int(name[1:]):], 1)[0].decode("ascii")
            yield os.path.basename(name.rstrip("/")), body


def gnu_placements(text, archive):
    """GNU ld's map: {(member, section name): [address, ...]} of the archive's input sections."""
    placements = {}
    start = text.find("Linker script and memory map")
    if start < 0:
        raise CheckError("no memory map in the GNU ld map")
    lines = text[start:].splitlines()
    output = None
    entry = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
    for i, line in enumerate(lines):
        head = re.match(r"^(\S+)", line)
        if head:
            output = head.group(1)  # an output section
            continue
        match = re.match(r"^ ([^\s*(][^\s(]*)(\s+0x.*)?$", line)
        if not match or output == "/DISCARD/":
            continue
        rest = match.group(2) or (lines[i + 1] if i + 1 < len(lines) else "")
        placed = entry.match(rest)
        if not placed or int(placed.group(2), 16) == 0:
            continue
        source = re.match(r"^(.*)\((.*)\)$", placed.group(3).strip())
        if source and os.path.basename(source.group(1)) == os.path.basename(archive):
            key = (os.path.basename(source.group(2)), match.group(1))
            placements.setdefault(key, []).append(int(placed.group(1), 16))
    return placements


def msvc_symbols(text):
    """An MSVC-style map: [(name, address, lib or None, object)], public and static symbols."""
    symbols = []
    line_re = re.compile(r"^\s*[0-9a-fA-F]{4}:[0-9a-fA-F]{8}\s+(\S+)\s+([0-9a-fA-F]{8,16})"
                         r"\s+(?:[fi]\s+)*(\S+)\s*$")
    for line in text.splitlines():
        match = line_re.match(line)
        if match:
            lib, _, obj = match.group(3).rpartition(":")
            symbols.append((match.group(1), int(match.group(2), 16), lib or None, obj))
    return symbols


class Checker:
    def __init__(self, objects, image, data):
        self.objects, self.image, self.data = objects, image, data
        self.failures = []
        self.external_addresses = {}  # symbols outside the archive, by name, from the map
        self.defined = {}  # the archive's external symbols, by name
        for obj in objects:
            for sym in obj.symbols.values():
                if sym.external and isinstance(sym.section, Section):
                    self.defined[sym.name] = sym

    def fail(self, what):
        print("FAIL " + what)
        self.failures.append(what)

    def read(self, address, size):
        """size bytes of the image at a virtual address; b"" unless all are in one section."""
        rva = address - self.image.image_base
        for _, va, vsize, rawptr, rawsize, _ in self.image.sections:
            if va <= rva and rva + size <= va + max(vsize, rawsize):
                start = rawptr + rva - va
                chunk = bytes(self.data[start:min(start + size, rawptr + rawsize)])
                return chunk + bytes(size - len(chunk))  # past the raw data the loader fills zeros
        return b""

    def place(self, section, address, how):
        if section.address is None:
            section.address, section.placed_by = address, how
            return True
        if section.address != address:
            self.fail(f"{section.label()} placed at {section.address:#x} ({section.placed_by}) "
                      f"and at {address:#x} ({how})")
        return False

    def symbol_address(self, obj, sym, found_at, relocated, referrer):
        """The address a relocation's symbol has in the image. A section of the archive that is not
        placed yet gets its address from the field's value in the image, and is queued."""
        if sym.section == SYM_ABSOLUTE:
            return sym.value
        if sym.section == SYM_UNDEFINED:
            if sym.name in self.defined:
                sym = self.defined[sym.name]
            elif sym.name in self.external_addresses:
                return self.external_addresses[sym.name]
            else:
                raise CheckError(f"{obj.member}: {sym.name} is in neither the archive nor the map")
        target = sym.section
        if target.address is None:
            kind, offset, addend = relocated
            field = self.read(found_at, 4)
            if len(field) != 4:
                raise CheckError(f"{referrer} +{offset:#x}: the field is outside the image")
            image_field = struct.unpack("<i", field)[0]
            if kind == REL_DIR32:
                address = image_field - addend
            elif kind == REL_DIR32NB:
                address = image_field - addend + self.image.image_base
            else:
                address = image_field - addend + found_at + 4
            if self.place(target, (address - sym.value) & 0xFFFFFFFF,
                          f"referred to by {referrer} +{offset:#x}"):
                self.queue.append(target)
        return target.address + sym.value

    def compare(self, section):
        expected = bytearray(section.data)
        for offset, index, kind in section.relocs:
            if kind == REL_ABSOLUTE:
                continue
            if kind not in REL_NAMES:
                raise CheckError(f"{section.label()}: relocation type {kind:#x} at +{offset:#x}")
            found_at = section.address + offset
            addend = struct.unpack_from("<i", expected, offset)[0]
            target = self.symbol_address(section.obj, section.obj.symbols[index], found_at,
                                         (kind, offset, addend), section.label())
            if kind == REL_DIR32:
                value = target + addend
            elif kind == REL_DIR32NB:
                value = target + addend - self.image.image_base
            else:
                value = target + addend - (found_at + 4)
            struct.pack_into("<I", expected, offset, value & 0xFFFFFFFF)
        actual = self.read(section.address, len(expected))
        what = (f"{section.label()}: {len(expected):#x} bytes at {section.address:#x} "
                f"({section.placed_by}), {len(section.relocs)} relocations")
        if len(actual) != len(expected):
            self.fail(f"{what}: not inside one section of the image")
            return
        diffs = [i for i in range(len(expected)) if expected[i] != actual[i]]
        if diffs:
            shown = ", ".join(f"+{i:#x} image {actual[i]:02x} object {expected[i]:02x}"
                              for i in diffs[:8])
            plural = "s" if len(diffs) > 1 else ""
            self.fail(f"{what}: differs in {len(diffs)} byte{plural}: {shown}")
        else:
            print(f"ok   {what}")

    def run(self):
        self.queue = [s for obj in self.objects for s in obj.sections if s.address is not None]
        while self.queue:
            section = self.queue.pop(0)
            if not section.flags & SCN_CNT_UNINITIALIZED_DATA:
                self.compare(section)


def place_by_gnu_map(checker, text, archive):
    """Places the sections that GNU ld's map lists as input sections from the archive."""
    for (member, name), addresses in gnu_placements(text, archive).items():
        for obj in checker.objects:
            same = [s for s in obj.sections if s.name == name]
            if obj.member != member or not same:
                continue
            if len(same) != len(addresses):
                raise CheckError(f"{member}: {len(same)} sections {name}, "
                                 f"{len(addresses)} in the map")
            for section, address in zip(same, addresses):
                checker.place(section, address, "map")


def place_by_msvc_map(checker, text, archive):
    """Places the sections of the archive's symbols that an MSVC-style map lists (it names the
    library without its extension); the map's other symbols resolve references out of it."""
    stem = os.path.splitext(os.path.basename(archive))[0]
    ours = {(obj.member, sym.name): sym for obj in checker.objects for sym in obj.symbols.values()
            if isinstance(sym.section, Section)}
    for name, address, lib, obj in msvc_symbols(text):
        checker.external_addresses.setdefault(name, address)
        sym = ours.get((obj, name)) if lib == stem else None
        if sym:
            checker.place(sym.section, address - sym.value, f"map: {name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("archive")
    parser.add_argument("image")
    parser.add_argument("map")
    parser.add_argument("--require", action="append", default=[], metavar="NAME")
    parser.add_argument("--flip", metavar="NAME")
    args = parser.parse_args()

    try:
        objects = [CoffObject(name, body) for name, body in archive_members(args.archive)]
        data = bytearray(open(args.image, "rb").read())
        checker = Checker(objects, Image(bytes(data)), data)
        text = open(args.map, encoding="utf-8", errors="replace").read()

        if "Publics by Value" in text:
            place_by_msvc_map(checker, text, args.archive)
        else:
            place_by_gnu_map(checker, text, args.archive)

        def code_of(name):
            for sym_name in ("_" + name, name):
                sym = checker.defined.get(sym_name)
                if sym and sym.section.flags & SCN_CNT_CODE and sym.section.address is not None:
                    return sym
            return None

        if args.flip:
            sym = code_of(args.flip)
            if sym is None:
                raise CheckError(f"{args.flip} is not in the image")
            at = sym.section.address + sym.value + (len(sym.section.data) - sym.value) // 2
            offset = checker.image.offset(at - checker.image.image_base)
            data[offset] ^= 0xFF
            into = at - sym.section.address - sym.value
            print(f"flipped the byte at {at:#x} ({args.flip} +{into:#x})")

        checker.run()
        for name in args.require:
            if code_of(name) is None:
                checker.fail(f"{name}: no code of it in the image")
        placed = sorted(s.name for s in checker.defined.values()
                        if s.section.flags & SCN_CNT_CODE and s.section.address is not None)
        print(f"functions of {os.path.basename(args.archive)} in the image: {', '.join(placed)}")
    except CheckError as error:
        print(f"FAIL {error}")
        return 1
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
