#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Measures what the C libraries that firmware and system code can take give for a double's
fixed notation, beside DoubleBitsToFixed: the text of snprintf("%.*f") against glibc's (the
oracle) on hard cases in each rounding direction the library honours, the heap it takes (and what
it does with none), the stack of three calls, the constant data its conversion pulls in, and its
size on a Cortex-M0. Run by hand, not by CI (docs/anchors.md says what it needs and what it
found):

    tools/anchors/anchors.py [--build DIR] [--only NAME,...]

glibc and musl run natively (x86-64), newlib, newlib-nano and picolibc on a Cortex-M0 under
qemu-system-arm -M microbit with semihosting. Prints a Markdown table and the details behind it;
everything is built in build/anchors."""
import argparse
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
HERE = ROOT / "tools" / "anchors"
FORMAT = ROOT / "format"

CALLS = ("typical-6", "max-0", "true-min-1074")
DIRECTIONS = ("toward zero", "nearest", "upward", "downward")
NEAREST = 1
M0 = ["-mcpu=cortex-m0", "-mthumb"]
# The harness's RAM: the micro:bit's nRF51 has 16 KB, too little for a painted stack of 32 KB
# beside newlib's heap; qemu's model takes a larger one, and the size programs keep the 16 KB.
HARNESS_RAM = 128 * 1024
QEMU = ["qemu-system-arm", "-M", "microbit", "-global", f"nrf51-soc.sram-size={HARNESS_RAM}",
        "-nographic", "-monitor", "none", "-serial", "none"]
ALLOCATORS = ("malloc", "calloc", "realloc", "_malloc_r", "_calloc_r", "_realloc_r")
WARNINGS = ["-Wall", "-Wextra", "-Werror"]


def run(command, merged=False, **kwargs):
    """Runs a command, failing with its output when it fails; returns its output (with its
    errors when merged: qemu's semihosting writes there when its output is not a terminal)."""
    result = subprocess.run([str(c) for c in command], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT if merged else subprocess.PIPE, text=True,
                            **kwargs)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(map(str, command))}\n"
                 f"{result.stdout[-2000:]}{(result.stderr or '')[-4000:]}")
    return result.stdout


class Library:
    """A C library: how to build a program with it, run the harness, and measure its size."""

    def __init__(self, name, native, compiler, flags, harness_flags=(), size_flags=(),
                 double_flags=(), int_flags=(), extra_sources=(), converters=(), version=""):
        self.name = name
        self.native = native
        self.compiler = compiler
        self.flags = list(flags)
        self.harness_flags = list(harness_flags)
        self.size_flags = list(size_flags)
        self.double_flags = list(double_flags)  # the size program with the %f call
        self.int_flags = list(int_flags)  # the size program with the %d call
        self.extra_sources = list(extra_sources)
        self.converters = tuple(converters)  # natively: the archive members that convert
        self.version = version


def libraries():
    wraps = ["-Wl," + ",".join(f"--wrap={name}" for name in ALLOCATORS)]
    newlib_m0 = M0 + ["-Os", "--specs=nosys.specs", "-nostartfiles", f"-T{HERE / 'microbit.ld'}"]
    semihosted = ["-DANCHORS_SEMIHOSTING", f"-Wl,--defsym=__ram_size={HARNESS_RAM}",
                  "-DANCHORS_STACK_BYTES=32768"]
    picolibc = M0 + ["-Os", "--specs=picolibc.specs", "-DPICOLIBC_DOUBLE_PRINTF_SCANF",
                     "-Wl,--defsym=__flash=0", "-Wl,--defsym=__flash_size=0x40000",
                     "-Wl,--defsym=__ram=0x20000000"]
    return [
        Library("glibc", True, "gcc", ["-O2"], ["-DANCHORS_INTERPOSE", "-lm"],
                ["-Os", "-static"], converters=("printf_fp.o", "fpioconst.o"),
                version=glibc_version()),
        Library("musl", True, "musl-gcc", ["-O2", "-static"], wraps, ["-Os"],
                converters=("vfprintf.lo",), version=package_version("musl")),
        Library("newlib", False, "arm-none-eabi-gcc", newlib_m0, semihosted + wraps,
                int_flags=["-D_DEFAULT_SOURCE", "-DANCHORS_INT_PRINTF=sniprintf"],
                extra_sources=[HERE / "m0_start.c"],
                version=package_version("libnewlib-arm-none-eabi")),
        Library("newlib-nano", False, "arm-none-eabi-gcc", newlib_m0 + ["--specs=nano.specs"],
                semihosted + wraps + ["-u", "_printf_float"], double_flags=["-u", "_printf_float"],
                extra_sources=[HERE / "m0_start.c"],
                version=package_version("libnewlib-arm-none-eabi")),
        Library("picolibc", False, "arm-none-eabi-gcc", picolibc,
                ["--oslib=semihost", "--crt0=semihost", f"-Wl,--defsym=__ram_size={HARNESS_RAM}",
                 "-DANCHORS_STACK_BYTES=32768"] + wraps,
                ["--crt0=minimal", "--oslib=dummyhost", "-Wl,--defsym=__ram_size=0x4000"],
                int_flags=["-DPICOLIBC_INTEGER_PRINTF_SCANF"],
                version=package_version("picolibc-arm-none-eabi")),
    ]


def package_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True,
                            text=True)
    return result.stdout if result.returncode == 0 else "not installed"


def glibc_version():
    return subprocess.run(["ldd", "--version"], capture_output=True,
                          text=True).stdout.split("\n")[0].split()[-1]


def ours_archives(build):
    """The library's sources, compiled natively (-O2) and for the Cortex-M0 (-Os, as
    decimal_text_double_cortex_m0 compiles them), each into an archive that a link takes
    DoubleBitsToFixed from."""
    archives = []
    for name, compiler, archiver, flags in (("native", "g++", "ar", ["-O2"]),
                                            ("m0", "arm-none-eabi-g++", "arm-none-eabi-ar",
                                             M0 + ["-Os"])):
        objects = []
        for source in sorted(FORMAT.glob("*.cpp")):
            objects.append(build / f"ours-{name}-{source.stem}.o")
            run([compiler] + flags + ["-std=c++17", "-fno-exceptions", "-ffunction-sections",
                f"-I{FORMAT}", "-c", source, "-o", objects[-1]])
        archives.append(build / f"libours-{name}.a")
        archives[-1].unlink(missing_ok=True)
        run([archiver, "rcs", archives[-1]] + objects)
    return archives


def harness_command(library, program, command):
    """The command line that runs the harness with its command, natively or under qemu."""
    if library.native:
        return [program, command]
    return QEMU + ["-semihosting-config", f"enable=on,target=native,arg=anchors,arg={command}",
                   "-kernel", program]


def run_harness(library, program, command):
    return run(harness_command(library, program, command), merged=not library.native,
               timeout=300)


def run_noheap(library, program, call):
    """What a conversion does when every allocation fails: its text, or how it ends."""
    result = subprocess.run([str(c) for c in harness_command(library, program, f"noheap-{call}")],
                            capture_output=True, text=True, timeout=300)
    out = (result.stdout + result.stderr).strip()
    match = re.search(r"^noheap \S+ (-?\d+) (.*)$", out, re.M)
    if result.returncode == 0 and match:
        return f"returns {match.group(1)}" + (f", {len(match.group(2))} characters"
                                                if match.group(2) else ", no text")
    return f"exit {result.returncode}: {out.splitlines()[-1] if out else 'no output'}"


def measure(library, build, ours):
    """Builds the harness with the library and runs it: heap, no heap, stack, text."""
    program = build / f"anchors-{library.name}"
    sources = [HERE / "anchors.c"] + library.extra_sources + [ours]
    run([library.compiler] + library.flags + WARNINGS + ["-std=c11", f"-I{FORMAT}",
        "-ffunction-sections", "-fdata-sections", "-Wl,--gc-sections"] + sources +
        library.harness_flags + ["-o", program])
    found = {"heap": {}, "noheap": {}, "stack": {}, "cases": {}, "text": {}}
    for call in CALLS + (("wide-100000",) if library.native else ()):
        out = run_harness(library, program, f"heap-{call}")
        calls, size = re.search(r"^heap \S+ (\d+) (\d+)$", out, re.M).groups()
        found["heap"][call] = (int(calls), int(size))
    for call in CALLS:
        found["noheap"][call] = run_noheap(library, program, call)
    out = run_harness(library, program, "cases")
    if not out.rstrip().endswith("end"):
        sys.exit(f"{library.name}: the harness did not run to its end:\n{out[-2000:]}")
    for line in out.splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "stack":
            name, size = rest.split(" ")[:2]
            found["stack"][name] = int(size)
        elif kind == "case":
            index, bits, decimals = rest.split(" ")
            found["cases"][int(index)] = (bits, int(decimals))
        elif kind == "text":
            who, index, direction, text = (rest.split(" ", 3) + [""])[:4]
            found["text"][(who, int(index), int(direction))] = text
    return found


def section_bytes(size_tool, program):
    """Code and constants of a program in flash (Berkeley size: text, which holds the read-only
    data, and data, whose initial image is in flash too)."""
    fields = run([size_tool, "-B", program]).splitlines()[1].split()
    return int(fields[0]) + int(fields[1])


def constants(readelf_tool, program):
    """The constant data objects of a program: name -> bytes, for every data symbol in a section
    that is loaded and not writable (picolibc keeps its tables in .text)."""
    read_only = set()
    for match in re.finditer(r"^\s*\[\s*(\d+)\]\s+\S+\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+"
                             r"\s+[0-9a-f]+\s+(\S*)", run([readelf_tool, "-SW", program]), re.M):
        if "A" in match.group(2) and "W" not in match.group(2):
            read_only.add(match.group(1))
    found = {}
    for line in run([readelf_tool, "-sW", program]).splitlines():
        fields = line.split()
        if len(fields) == 8 and fields[3] == "OBJECT" and fields[6] in read_only:
            size = int(fields[2], 0)
            if size:
                found[fields[7]] = found.get(fields[7], 0) + size
    return found


def member_constants(map_file, members):
    """The read-only data that archive members put into a link, from its map: section and
    member -> bytes."""
    found = {}
    pattern = r"^ (\.rodata\S*)\s+0x[0-9a-f]+\s+0x([0-9a-f]+) \S*\(([^)]+)\)$"
    for match in re.finditer(pattern, Path(map_file).read_text(), re.M):
        if match.group(3) in members and int(match.group(2), 16):
            key = f"{match.group(3)}:{match.group(1)}"
            found[key] = found.get(key, 0) + int(match.group(2), 16)
    return found


def sizes(library, build):
    """The size program with the %f call, with the %d call, and without either: what the %f
    call adds, what it adds to a %d call, and the constant data it brings (on the Cortex-M0 the
    objects the program with the %d call does not have; natively, where printf is linked in any
    case, the read-only data of the archive members that convert)."""
    prefix = "arm-none-eabi-" if library.compiler.startswith("arm-none-eabi") else ""
    variants = {"double": ["-DANCHORS_SIZE_DOUBLE"] + library.double_flags,
                "int": ["-DANCHORS_SIZE_INT"] + library.int_flags, "none": []}
    flags = [f for f in library.flags if f != "-O2"] + library.size_flags
    found = {}
    for variant, extra in variants.items():
        program = build / f"size-{library.name}-{variant}"
        run([library.compiler] + flags + WARNINGS + ["-std=c11", f"-I{FORMAT}",
            "-ffunction-sections", "-fdata-sections", "-Wl,--gc-sections",
            f"-Wl,-Map={program}.map", HERE / "size.c"] + library.extra_sources + extra +
            ["-o", program])
        found[variant] = (section_bytes(prefix + "size", program),
                          constants(prefix + "readelf", program))
    if library.converters:
        tables = member_constants(build / f"size-{library.name}-double.map", library.converters)
    else:
        tables = {name: size for name, size in found["double"][1].items()
                  if name not in found["int"][1]}
    return {"double": found["double"][0] - found["none"][0],
            "float-part": found["double"][0] - found["int"][0],
            "tables": tables}


def ours_size(build):
    """The Cortex-M0 figure of the double pair, as decimal_text_double_cortex_m0 links it, and
    the read-only objects of that link."""
    work = build / "ours-cortex-m0"
    out = run(["cmake", f"-DCXX={shutil.which('arm-none-eabi-g++')}", f"-DSOURCE_DIR={FORMAT}",
               f"-DWORK_DIR={work}", "-DLIMIT=1600", "-DROUTINES=DoubleToFixed;DoubleBitsToFixed",
               "-P", ROOT / "tests" / "fixed" / "cortex-m0.cmake"])
    bytes_ = int(re.search(r"(\d+) bytes of code and constants", out).group(1))
    return bytes_, constants("arm-none-eabi-readelf", work / "fixed.elf")


def exactness(found, oracle, who):
    """Per direction: "!" when fenv.h names no such direction, "?" when fesetround refuses it,
    else (right, cases, the wrong ones)."""
    cases = sorted(found["cases"])
    result = []
    for direction in range(4):
        texts = [found["text"].get((who, i, direction)) for i in cases]
        if all(t in ("!", "?") for t in texts):
            result.append(texts[0])
            continue
        wrong = [i for i, t in zip(cases, texts) if t != oracle["text"][("lib", i, direction)]]
        result.append((len(cases) - len(wrong), len(cases), wrong))
    return result


def describe_wrong(found, oracle, who, direction, index, width=60):
    bits, decimals = found["cases"][index]
    got = found["text"][(who, index, direction)]
    want = oracle["text"][("lib", index, direction)]
    return (f"0x{bits} at {decimals} ({DIRECTIONS[direction]}): got {got[:width]}"
            f"{'...' if len(got) > width else ''}, want {want[:width]}"
            f"{'...' if len(want) > width else ''}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=ROOT / "build" / "anchors", type=Path)
    parser.add_argument("--only", default="", help="libraries to measure, comma-separated")
    args = parser.parse_args()
    args.build.mkdir(parents=True, exist_ok=True)
    chosen = libraries()
    if args.only:
        names = args.only.split(",")
        chosen = [lib for lib in chosen if lib.name in names or lib.name == "glibc"]
    for tool in ("gcc", "g++", "arm-none-eabi-gcc", "qemu-system-arm", "cmake") + tuple(
            lib.compiler for lib in chosen):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (docs/anchors.md names the packages)")
    native_ours, m0_ours = ours_archives(args.build)
    results = {}
    for library in chosen:
        print(f"measuring {library.name} ({library.version})", file=sys.stderr)
        results[library.name] = measure(library, args.build,
                                        native_ours if library.native else m0_ours)
        results[library.name]["size"] = sizes(library, args.build)
    oracle = results["glibc"]
    ours_bytes, ours_tables = ours_size(args.build)

    def direction_cells(exact):
        nearest = exact[NEAREST]
        others = [d for d in (0, 2, 3) if not isinstance(exact[d], str)]
        right = "yes" if not nearest[2] else f"no: {nearest[0]} of {nearest[1]}"
        if not others:
            return right, ("nearest only (fesetround refuses the others)" if "?" in exact
                           else "nearest only (fenv.h names no other)")
        parts = [f"{DIRECTIONS[d]} {'exact' if not exact[d][2] else f'{exact[d][0]}/{exact[d][1]}'}"
                 for d in others]
        return right, "4: " + ", ".join(parts) if len(others) == 3 else ", ".join(parts)

    print("| library | exact at nearest? | directions | heap | stack bytes | tables bytes | "
          "Cortex-M0 bytes |")
    print("|---|---|---|---|---|---|---|")
    details = []
    for name, found in results.items():
        exact = exactness(found, oracle, "lib")
        right, directions = direction_cells(exact)
        heap = found["heap"]
        allocating = [c for c in CALLS if heap[c][0]]
        heap_cell = "none" if not allocating else "mallocs: " + ", ".join(
            f"{heap[c][1]} B in {heap[c][0]}" for c in CALLS)
        if "wide-100000" in heap:
            details.append(f"{name}: heap at 100000 decimals: {heap['wide-100000'][1]} B in "
                           f"{heap['wide-100000'][0]} calls")
        stack = " / ".join(str(found["stack"][f"lib-{c}"]) for c in CALLS)
        size = found["size"]
        tables = sum(size["tables"].values())
        m0 = "" if name in ("glibc", "musl") else f"{size['double']:,}"
        where = "x86-64" if name in ("glibc", "musl") else "M0"
        print(f"| {name} {found_version(name, chosen)} | {right} | {directions} | {heap_cell} | "
              f"{stack} ({where}) | {tables:,} | {m0} |")
        for direction, entry in enumerate(exact):
            if not isinstance(entry, str):
                for index in entry[2][:3]:
                    wrong = describe_wrong(found, oracle, "lib", direction, index)
                    details.append(f"{name}: {wrong}")
        details.append(f"{name}: no heap: " + "; ".join(
            f"{c} {found['noheap'][c]}" for c in CALLS))
        largest = sorted(size["tables"].items(), key=lambda item: -item[1])[:8]
        details.append(f"{name}: constants the %f call brings: " + ", ".join(
            f"{n} {s}" for n, s in largest) + f"; in all {sum(size['tables'].values())}")
        details.append(f"{name}: size of the %f call over a %d one: {size['float-part']:,}")
    # Ours: the text from every run, the stack from the Cortex-M0 runs and the native ones.
    ours_right = []
    for name, found in results.items():
        exact = exactness(found, oracle, "ours")
        ours_right.append(all(not isinstance(entry, str) and not entry[2] for entry in exact))
        for direction, entry in enumerate(exact):
            for index in (entry[2] if not isinstance(entry, str) else [])[:3]:
                details.append(f"ours with {name}: "
                               f"{describe_wrong(found, oracle, 'ours', direction, index)}")
    m0_runs = [f for n, f in results.items() if n not in ("glibc", "musl")]
    stack_m0 = (" / ".join(str(m0_runs[0]["stack"][f"ours-{c}"]) for c in CALLS)
                if m0_runs else "")
    stack_native = " / ".join(str(oracle["stack"][f"ours-{c}"]) for c in CALLS)
    print(f"| DoubleBitsToFixed | {'yes' if all(ours_right) else 'NO'} | "
          f"{'4: exact' if all(ours_right) else 'see below'} | none | {stack_m0} (M0), "
          f"{stack_native} (x86-64) | {sum(ours_tables.values())} | {ours_bytes:,} |")
    print()
    print(f"cases: {len(oracle['cases'])}; stack: {' / '.join(CALLS)}; "
          f"the oracle: glibc {found_version('glibc', chosen)}")
    for line in details:
        print(line)


def found_version(name, chosen):
    return next((lib.version for lib in chosen if lib.name == name), "")


if __name__ == "__main__":
    os.environ.setdefault("LC_ALL", "C")
    main()
