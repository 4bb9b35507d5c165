#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Checks the fixed-notation routines' object code (FloatToFixed's, DoubleToFixed's):
fixedcheck.py --objdump OBJDUMP --nm NM --arch ARCH FILE...

For each object, or each member of an archive, whose name holds "float_to_fixed" or
"double_to_fixed":
  - disassembles its code (GNU objdump or llvm-objdump, AT&T syntax on x86) and fails on any
    floating-point instruction, for ARCH x86, aarch64 or arm (what counts as one is said below);
  - lists its undefined symbols (nm -u) and fails on any but the linker's own (the global offset
    table and the i386 PIC thunks) and _fltused: a helper routine of the compiler's run-time
    (__udivdi3, __aeabi_uldivmod, __muldi3), or a C library call (memset, memcpy), that a program
    without a run-time does not have.
With --call-graph FILE (once per file) and --stack-limit N, also reads GCC's call graphs with
their frames (-fcallgraph-info=su) and fails on an unbounded frame, or when the deepest chain of
calls takes more than N bytes of stack; a routine entered only with a jump (a tail call, as the
disassembly of the graph's own objects shows) takes its caller's place on the chain.
fixedcheck.py --agrees N PROGRAM GRAPH...: for each pair, runs the painted-stack PROGRAM
(tests/fixed/stack_paint.h) and fails unless the deepest chain of calls in GRAPH is at least its
figure and at most N bytes more.
Exits 1 on any failure, and prints each one.
"""
import argparse
import re
import subprocess
import sys

# What counts as floating point, for each ARCH: x87, MMX and MXCSR access, and every SSE or AVX
# instruction on an xmm, ymm or zmm register but the data moves (movss and movsd among them, which
# Clang uses to merge a lane, and which raise no exception) and integer operations listed; on
# AArch64 every FP instruction (f..., the bf16 ones, scvtf, ucvtf) but fmov from register to
# register, and FPCR or FPSR access; on ARM every VFP or NEON instruction with a floating-point
# type, conversion, or access to FPSCR. Vector data moves and integer arithmetic are allowed: a
# compiler uses them to zero or copy a few bytes, or to turn several digits into characters at
# once. They raise no floating-point exception and no control bit (rounding, DAZ, FTZ, masks)
# changes what they do, and they never reach the floating-point state a caller set; the builds
# with no vector registers at all are those with -mgeneral-regs-only, which FloatBitsToFixed
# compiles under.
X86_VECTOR_INTEGER = set("""
    movd movq movdqa movdqu movaps movups movapd movupd movhps movlps movhlps movlhps movntdq
    pxor por pand pandn paddb paddw paddd paddq psubb psubw psubd psubq pmullw pmulhuw pmulhw
    pmuludq pmulld pmaddwd psllw pslld psllq psrlw psrld psrlq psraw psrad pslldq psrldq pshufd
    pshufb pshuflw pshufhw punpcklbw punpcklwd punpckldq punpcklqdq punpckhbw punpckhwd punpckhdq
    punpckhqdq packuswb packsswb packssdw packusdw pinsrb pinsrw pinsrd pinsrq pextrb pextrw
    pextrd pextrq pcmpeqb pcmpeqw pcmpeqd pcmpeqq pcmpgtb pcmpgtw pcmpgtd pmovmskb pminub pmaxub
    pminud pmaxud pminsd pmaxsd pmovzxbw pmovzxwd pmovzxdq palignr pbroadcastb pbroadcastd
    pbroadcastq vzeroupper movss movsd
    xorps xorpd andps andpd andnps andnpd orps orpd
""".split())  # the last line: bitwise operations, which Clang uses to zero a register
X86_VECTOR_OPERAND = re.compile(r"%[xyz]mm")
X86_FLOATING = re.compile(r"^(f|ldmxcsr|stmxcsr|emms)")
X86_FLOATING_OPERAND = re.compile(r"%st\b|%mm[0-7]")
AARCH64_FLOATING = re.compile(r"^(f|bfcvt|bfml|bfmmla|bfdot|scvtf|ucvtf)|\bfp(cr|sr)\b")
AARCH64_REGISTER_MOVE = re.compile(r"^fmov\s+[wxsdhq][0-9]+,\s*[wxsdhq][0-9]+$")
ARM_FLOATING = re.compile(r"^(v[a-z]*\.f(16|32|64)|vcvt|vmrs|vmsr|vsqrt|vdiv|vnm|vfm|vfnm"
                          r"|f[a-z]+[sdx]\b)|\bfpscr\b")
ARM_REGISTER_MOVE = re.compile(r"^vmov(\.f32|\.f64)?\s+([rsd][0-9]+,\s*)+[rsd][0-9]+$")


def floating(arch, mnemonic, operands):
    """Whether the instruction is a floating-point one (see above)."""
    text = f"{mnemonic} {operands}".strip()
    if arch == "x86":
        if X86_FLOATING.match(mnemonic) or X86_FLOATING_OPERAND.search(operands):
            return True
        name = mnemonic[1:] if mnemonic.startswith("v") and mnemonic[1:] in X86_VECTOR_INTEGER \
            else mnemonic
        return bool(X86_VECTOR_OPERAND.search(operands)) and name not in X86_VECTOR_INTEGER
    if arch == "aarch64":
        return bool(AARCH64_FLOATING.search(text)) and not AARCH64_REGISTER_MOVE.match(text)
    return bool(ARM_FLOATING.search(text)) and not ARM_REGISTER_MOVE.match(text)


# The linker's own symbols, and the marker MSVC-style compilers refer to from every object with a
# float in it (a program without the C run-time defines it itself, as decimal_text.h says).
LINKER_SYMBOLS = re.compile(r"^(_GLOBAL_OFFSET_TABLE_|__x86\.get_pc_thunk\.[a-z]+|_?_fltused)$")

FILE_LINE = re.compile(r"^(?:In archive .*|(\S+?):\s+file format .*)$")
# The objects the check reads: the fixed-notation routines', and no other of an archive.
CHECKED = ("float_to_fixed", "double_to_fixed")


def checked(name):
    return any(part in name for part in CHECKED)
FUNCTION = re.compile(r"^[0-9a-f]+ <([^>]+)>:$")
INSTRUCTION = re.compile(r"^\s*[0-9a-f]+:\s+(\S+)\s*(.*)$")
# What objdump appends to an instruction: symbols (<...>), and comments after the operands.
ANNOTATIONS = {"x86": re.compile(r"<[^>]*>|\s#.*$"), "aarch64": re.compile(r"<[^>]*>|\s//.*$"),
               "arm": re.compile(r"<[^>]*>|\s[@;].*$")}


# A branch to the start of a routine, its target as objdump names it: a call, or a jump that
# enters another routine in place of a return (a tail call, which leaves the caller's frame).
TARGET = re.compile(r"<([^>+]+)>\s*$")
CALLS = {"x86": re.compile(r"^call"), "aarch64": re.compile(r"^blr?$"),
         "arm": re.compile(r"^blx?(\.[nw])?$")}
JUMPS = {"x86": re.compile(r"^j"), "aarch64": re.compile(r"^b(\.[a-z]+)?$"),
         "arm": re.compile(r"^b([a-z]{2})?(\.[nw])?$")}


def members(objdump, arch, path, branches=None):
    """{member name: [(function, mnemonic, operands)]} for path's fixed-notation objects; with
    branches, a dict, also adds each routine's branches to other routines' starts to it, as
    branches[(routine, target)] = {"call", "jump"}."""
    output = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True,
                            capture_output=True, text=True).stdout
    found, current, function = {}, None, "?"
    for line in output.splitlines():
        line = line.rstrip()
        match = FILE_LINE.match(line)
        if match and match.group(1):
            name = match.group(1).rsplit("(", 1)[-1].rstrip(")")
            current = found.setdefault(name, []) if checked(name) else None
            continue
        match = FUNCTION.match(line)
        if match:
            function = match.group(1)
            continue
        match = INSTRUCTION.match(line)
        if match and current is not None:
            mnemonic, annotated = match.group(1), match.group(2)
            operands = ANNOTATIONS[arch].sub("", annotated).strip()
            current.append((function, mnemonic, operands))
            target = TARGET.search(annotated)
            if branches is not None and target and target.group(1) != function:
                kind = "call" if CALLS[arch].match(mnemonic) else \
                    "jump" if JUMPS[arch].match(mnemonic) else None
                if kind:
                    branches.setdefault((function, target.group(1)), set()).add(kind)
    return found


def check_code(objdump, arch, path, branches=None):
    failures, count = [], 0
    found = members(objdump, arch, path, branches)
    if not found:
        failures.append(f"{path}: no fixed-notation object in it")
    for name, instructions in found.items():
        for function, mnemonic, operands in instructions:
            count += 1
            if floating(arch, mnemonic, operands):
                failures.append(f"{path}({name}) {function}: {mnemonic} {operands}")
    return failures, count


def check_symbols(nm, path, allowed=()):
    output = subprocess.run([nm, "-u", path], check=True, capture_output=True, text=True).stdout
    failures, member = [], path
    for line in output.splitlines():
        line = line.strip()
        if line.endswith(":"):
            member = line[:-1]
            continue
        if not line or not checked(member) and member != path:
            continue
        symbol = line.split()[-1]
        if not LINKER_SYMBOLS.match(symbol) and symbol not in allowed:
            failures.append(f"{member}: needs {symbol}")
    return failures


NODE = re.compile(r'^node: \{ title: "([^"]+)" label: ".*\\n([0-9]+) bytes \(([a-z,]+)\)" \}$')
EDGE = re.compile(r'^edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)"')


TARGET_DIR = re.compile(r"/CMakeFiles/([^/]+)\.dir/")


def graph_branches(graph, branches):
    """The branches of the objects a call graph came from: those of the files built as its CMake
    target (its directory CMakeFiles/NAME.dir; the archive libNAME.a or NAME.lib, or the objects
    in that directory), else of every file, where a routine that one object calls and another
    jumps to counts as called. The same code built in another calling convention may call where
    this one jumps (-mrtd: the callee pops its arguments)."""
    target = TARGET_DIR.search(graph)
    if target:
        name = target.group(1)
        own = [path for path in branches
               if path.replace("\\", "/").rsplit("/", 1)[-1] in (f"lib{name}.a", f"{name}.lib")
               or f"/{name}.dir/" in path.replace("\\", "/")]
        if own:
            return merged(branches[path] for path in own)
    return merged(branches.values())


def merged(tables):
    result = {}
    for table in tables:
        for pair, kinds in table.items():
            result.setdefault(pair, set()).update(kinds)
    return result


def check_stack(graphs, limit, branches=None):
    """The deepest chain of calls in each of GCC's call graphs (-fcallgraph-info=su): the frames
    along it added up, which none of the routines' calls can exceed (none recurses; a call out
    of the graph fails the symbol check). A routine that the code only ever enters from its
    caller with a jump (branches, {file: its branches} from the disassembly: a tail call in the
    graph's objects, graph_branches) runs in the caller's place, its frame not on the caller's.
    Fails above limit, and on a frame without a bound."""
    failures, deepest = [], 0
    for graph in graphs:
        own = graph_branches(graph, branches or {})

        def tail(caller, callee):
            # The graph names a routine of internal linkage by its source file and its symbol.
            kinds = own.get((caller.rsplit(":", 1)[-1], callee.rsplit(":", 1)[-1]))
            return kinds == {"jump"}

        frames, calls = {}, {}
        with open(graph) as lines:
            for line in lines:
                node, edge = NODE.match(line), EDGE.match(line)
                if node:
                    frames[node.group(1)] = int(node.group(2))
                    # "dynamic,bounded" (pushes of arguments, in -Oz code) is bounded by the figure.
                    if node.group(3) not in ("static", "dynamic,bounded"):
                        failures.append(f"{graph}: {node.group(1)}: {node.group(3)} stack")
                elif edge:
                    calls.setdefault(edge.group(1), set()).add(edge.group(2))
        depth = {}

        def chain(function, seen=()):
            if function in seen:
                failures.append(f"{graph}: {function} recurses")
                return 0
            if function not in depth:
                callees = calls.get(function, ())
                below = [chain(callee, seen + (function,)) for callee in callees
                         if not tail(function, callee)]
                instead = [chain(callee, seen + (function,)) for callee in callees
                           if tail(function, callee)]
                depth[function] = max(frames.get(function, 0) + max(below, default=0),
                                      max(instead, default=0))
            return depth[function]

        most = max((chain(function) for function in frames), default=0)
        deepest = max(deepest, most)
        if most > limit:
            failures.append(f"{graph}: {most} bytes of stack on the deepest chain of calls")
    return failures, deepest


PAINTED = re.compile(r"^stack: at most ([0-9]+) bytes", re.M)


def check_agrees(pairs, tolerance):
    """The painted figure of each program against its call graph's deepest chain."""
    failures = []
    for program, graph in zip(pairs[::2], pairs[1::2]):
        output = subprocess.run([program, str(1 << 30)], check=True, capture_output=True,
                                text=True).stdout
        painted = int(PAINTED.search(output).group(1))
        graph_failures, deepest = check_stack([graph], 1 << 30)
        failures += graph_failures
        verdict = "agree" if painted <= deepest <= painted + tolerance else "DIFFER"
        print(f"{program}: painted {painted} bytes, call graph {deepest}: {verdict}")
        if verdict != "agree":
            failures.append(f"{program}: painted {painted} bytes, {graph}: {deepest}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump")
    parser.add_argument("--nm")
    parser.add_argument("--arch", choices=sorted(ANNOTATIONS))
    parser.add_argument("--call-graph", action="append", default=[])
    parser.add_argument("--stack-limit", type=int, default=256)
    parser.add_argument("--agrees", type=int, metavar="TOLERANCE")
    parser.add_argument("--allow", action="append", default=[], metavar="SYMBOL",
                        help="a helper routine the objects may call (libgcc's, where promised)")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.agrees is not None:
        if len(args.files) % 2:
            parser.error("--agrees takes pairs: PROGRAM GRAPH")
        failures = check_agrees(args.files, args.agrees)
        for failure in failures:
            print("FAIL", failure)
        print("OK" if not failures else f"{len(failures)} failures")
        return 1 if failures else 0
    if not (args.objdump and args.nm and args.arch):
        parser.error("--objdump, --nm and --arch are needed")
    failures, branches = [], {}
    for path in args.files:
        code_failures, count = check_code(args.objdump, args.arch, path,
                                          branches.setdefault(path, {}))
        failures += code_failures + check_symbols(args.nm, path, args.allow)
        print(f"{path}: {count} instructions")
    if args.call_graph:
        stack_failures, largest = check_stack(args.call_graph, args.stack_limit, branches)
        failures += stack_failures
        print(f"stack: at most {largest} bytes (limit {args.stack_limit})")
    for failure in failures:
        print("FAIL", failure)
    print("OK" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
