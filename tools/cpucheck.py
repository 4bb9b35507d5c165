#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Checks that a program runs on a plain Pentium: cpucheck.py OBJDUMP EXE MAP [OBJECT...]

Disassembles, with GNU objdump in Intel syntax, the code of the image EXE (the ranges of its .text
input sections, from the linker map MAP: constants and import tables share the section and are
not code) and all code of each OBJECT (objects or archives, such as the library the image is
linked from), and fails on any instruction that is not on the list of the Pentium's instructions
below. Prints a count per mnemonic, and every instruction refused with its address and bytes;
exits 1 on any.

The list holds what there is to allow, not what there is to refuse: a new extension, or an
instruction that nobody thought to refuse, fails the check until someone looks at it.
"""
import argparse
import collections
import re
import subprocess
import sys

from pecheck import Image, entry_from_map

# The Pentium's (P5, i586) instructions for an application: the 8086 to 486 general-purpose ones,
# and CPUID, CMPXCHG8B and RDTSC, which came with the Pentium. System instructions (privileged, or
# only useful in a kernel: HLT, CLI, IN, OUT, LGDT, ARPL, ...) are Pentium instructions too, but
# have no place in a Windows program, and fail the check.
GENERAL = set("""
    aaa aad aam aas adc add and bound bsf bsr bswap bt btc btr bts call cbw cdq clc cld cmc cmp
    cmps cmpxchg cmpxchg8b cpuid cwd cwde daa das dec div enter idiv imul inc int int3 into
    ja jae jb jbe jcxz je jecxz jg jge jl jle jmp jne jno jnp jns jo jp js
    lahf lds lea leave les lfs lgs lods loop loope loopne lss mov movs movsx movzx mul neg nop not
    or pop popa popad popf popfd push pusha pushad pushf pushfd rcl rcr rdtsc ret rol ror sahf sal
    sar sbb scas seta setae setb setbe sete setg setge setl setle setne setno setnp setns seto setp
    sets shl shld shr shrd stc std stos sub test xadd xchg xlat xor
""".split())

# The x87 instructions of the 387 and of the 486's and Pentium's on-chip unit: not FCMOVcc, FCOMI,
# FCOMIP, FUCOMI or FUCOMIP (Pentium Pro), FISTTP (SSE3), or FFREEP (undocumented before the
# Athlon).
X87 = set("""
    f2xm1 fabs fadd faddp fbld fbstp fchs fclex fcom fcomp fcompp fcos fdecstp fdiv fdivp fdivr
    fdivrp ffree fiadd ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub fisubr
    fld fld1 fldcw fldenv fldl2e fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnclex fninit fnop
    fnsave fnstcw fnstenv fnstsw fpatan fprem fprem1 fptan frndint frstor fsave fscale fsin fsincos
    fsqrt fst fstcw fstenv fstp fstsw fsub fsubp fsubr fsubrp ftst fucom fucomp fucompp fwait fxam
    fxch fxtract fyl2x fyl2xp1 wait
""".split())

# UD2 was only given its name with the Pentium Pro; on a Pentium its opcode is undefined all the
# same, so it raises the invalid-opcode exception there too, which is all it is for (a compiler
# emits it for __builtin_trap and for code it knows cannot be reached).
TRAP = {"ud2"}

ALLOWED = GENERAL | X87 | TRAP

# Prefixes, which objdump prints as words of their own. Not the branch hints, BND or NOTRACK.
PREFIXES = {"lock", "rep", "repe", "repz", "repne", "repnz", "cs", "ds", "es", "fs", "gs", "ss",
            "data16", "addr16"}

# Operands that no Pentium program names: MMX, SSE and AVX registers and mask registers, which the
# Pentium does not have, and control and debug registers, which only a kernel may use.
VECTOR_REGISTER = re.compile(r"\b[xyz]?mm\d+\b|\bk[0-7]\b")
SYSTEM_REGISTER = re.compile(r"\b[cd]r\d+\b")

# An instruction line: "  401005:\t8b 44 24 18          \tmov    eax,DWORD PTR [esp+0x18]".
# Long instructions continue on a line with bytes only, which has no third field.
LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+)\t(.*)$")


def refusal(text):
    """Why one disassembled instruction is not a Pentium instruction, or None."""
    words = text.split()
    while words and words[0] in PREFIXES and len(words) > 1:
        words = words[1:]
    if not words or words[0] == "(bad)":
        return "not an instruction"
    mnemonic, operands = words[0], " ".join(words[1:])
    if mnemonic not in ALLOWED:
        return "not a Pentium instruction"
    if mnemonic == "nop" and operands:
        return "the long NOP came with the Pentium Pro"
    if VECTOR_REGISTER.search(operands):
        return "a register the Pentium does not have"
    if SYSTEM_REGISTER.search(operands):
        return "a system register, for a kernel only"
    return None


def disassemble(objdump, path, start=None, stop=None):
    """(address, bytes, text) of every instruction objdump finds in path's code."""
    command = [objdump, "-d", "-M", "intel", path]
    if start is not None:
        command[1:1] = [f"--start-address={start:#x}", f"--stop-address={stop:#x}"]
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    for line in output.splitlines():
        match = LINE.match(line)
        if match:
            address, raw, text = match.groups()
            yield int(address, 16), raw.strip(), text.split("#")[0].strip()


def code_ranges(map_path, image):
    """[start, stop) addresses of the code in the image, from a GNU ld or an MSVC-style map."""
    text = open(map_path, encoding="utf-8", errors="replace").read()
    ranges = []
    if "Linker script and memory map" in text:
        # Input sections: " .text$Name 0xADDRESS 0xSIZE file", the name alone on its line when
        # it is long.
        body = text.split("Linker script and memory map", 1)[1]
        body = re.sub(r"^( \S+)\n\s+(0x)", r"\1 \2", body, flags=re.M)
        for match in re.finditer(r"^ \.text\S*\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s", body, re.M):
            start, size = int(match.group(1), 16), int(match.group(2), 16)
            if size:
                ranges.append((start, start + size))
    else:
        # The section table: " 0001:00000000 000001e7H .text  CODE", offsets within the image's
        # section 0001.
        for match in re.finditer(r"^\s*([0-9a-f]{4}):([0-9a-f]{8})\s+([0-9a-f]{8})H\s+\.text\S*\s",
                                 text, re.M | re.I):
            section, offset, size = (int(g, 16) for g in match.groups())
            start = image.image_base + image.sections[section - 1][1] + offset
            if size:
                ranges.append((start, start + size))
    return sorted(ranges)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("objdump")
    parser.add_argument("exe")
    parser.add_argument("map")
    parser.add_argument("objects", nargs="*")
    args = parser.parse_args()

    image = Image(open(args.exe, "rb").read())
    ranges = code_ranges(args.map, image)
    entry = image.image_base + image.entry
    failures = []
    if not any(start <= entry < stop for start, stop in ranges):
        failures.append(f"the entry point {entry:#x} is in none of the code ranges {ranges}")

    counts = collections.Counter()
    refused = []

    def check(where, instructions):
        n = 0
        for address, raw, text in instructions:
            n += 1
            counts[text.split()[0] if text else "?"] += 1
            why = refusal(text)
            if why:
                refused.append(f"{where} {address:#x}: {raw:24} {text}: {why}")
        return n

    code_bytes = sum(stop - start for start, stop in ranges)
    n = sum(check(args.exe, disassemble(args.objdump, args.exe, start, stop))
            for start, stop in ranges)
    print(f"{args.exe}: {n} instructions in {len(ranges)} code ranges of {code_bytes} bytes")
    for path in args.objects:
        print(f"{path}: {check(path, disassemble(args.objdump, path))} instructions")
    print("mnemonics: " + ", ".join(f"{m} {c}" for m, c in sorted(counts.items())))
    if n == 0:
        failures.append("no code found in the image")
    for line in refused:
        print("FAIL " + line)
    for line in failures:
        print("FAIL " + line)
    if refused or failures:
        return 1
    print("ok   every instruction is a Pentium instruction")
    return 0


if __name__ == "__main__":
    sys.exit(main())
