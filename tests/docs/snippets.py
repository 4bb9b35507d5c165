#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Runs the examples of docs/library.md as a user would copy them: snippets.py SOURCE_ROOT WORK_DIR

Each code block of the page is one of the kinds below, told by its first line, and each is run:
the C program is saved as app.c and every build of it must print "42 3.69" (the fixed notation
program, saved as fixed.c and built as the C compiler's line builds app.c, EXPECTED_FIXED, and
README.md's example, EXPECTED_README); the library-only build installs into
WORK_DIR/opt/decimal-text (for /opt/decimal-text), which must hold exactly the files the page
lists; the C compiler's and pkg-config's command lines build app.c against it; the CMake project
is configured and built with the page's commands; the add_subdirectory and FetchContent lines are
each put into a project of their own, with this source tree as third_party/decimal-text, and, for
FetchContent, a clone of its committed state that has the page's tag, which must be v and the
header's version (skipped, with exit code 77, where the sources are no git clone). A block of
any other kind fails the run,
so that a new example is run too; the preset commands and the cross build are those that
scripts/test and decimal_text_consumer run. Natively on Linux, with the host's cc, cmake, make
and pkg-config.
"""
import os
import re
import shutil
import subprocess
import sys

EXPECTED = "42 3.69\n"
EXPECTED_README = ("3.69\n4294967295: 10 digits, 10^9 = 1000000000\n-0.667\n"
                   "0.30000000000000004\n")
EXPECTED_FIXED = ("-9.99 -10.00 -9.99 -10.00\n0." + "0" * 44 + "1401298464324817070923729583289916"
                  "13128026194187651577175706828388979108268586060148663818836212158203125\n")
URL = "https://example.org/decimal-text.git"
SKIPPED = 77  # the test's SKIP_RETURN_CODE
# Blocks that other tests run: the presets' build and install (scripts/test), and a mingw-w64
# cross build against an installed package (decimal_text_consumer in the mingw presets).
RUN_ELSEWHERE = ("cmake --preset ", "cmake -S app -B build/app-mingw ")


class SnippetError(Exception):
    pass


def blocks(text):
    """The page's code blocks, fenced (with their language) and indented (language None)."""
    found = []
    for match in re.finditer(r"^```(\w+)\n(.*?)^```$", text, re.M | re.S):
        found.append((match.group(1), match.group(2)))
    text = re.sub(r"^```.*?^```$", "", text, flags=re.M | re.S)
    for match in re.finditer(r"(?:^\n)((?:^    \S.*\n(?:^    .*\n|^\n(?=    ))*)+)", text, re.M):
        lines = [line[4:] for line in match.group(1).rstrip("\n").split("\n")]
        found.append((None, "\n".join(lines) + "\n"))
    return found


def run(command, cwd, **kwargs):
    """Runs a command (a list, or a shell line); fails with its output if it fails."""
    result = subprocess.run(command, cwd=cwd, shell=isinstance(command, str), text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        raise SnippetError(f"{command} failed ({result.returncode}):\n{result.stdout}")
    return result.stdout


def expect_output(program, cwd, expected=EXPECTED):
    output = run([program], cwd)
    if output != expected:
        raise SnippetError(f"{program} printed {output!r}, expected {expected!r}")
    print(f"{program}: {output.strip()}")


def shell(block, work, prefix, source_root):
    """A block of shell commands, with this tree for "." and the work directory's prefix."""
    commands = re.sub(r"\bPREFIX\b", prefix, block.replace("/opt/decimal-text", prefix))
    commands = commands.replace("cmake -S . ", f"cmake -S {source_root} ")
    run("set -e\n" + commands.replace("\\\n", " "), work)


def project(work, name, body):
    """A project of its own around a snippet that links the program app."""
    directory = os.path.join(work, name)
    os.makedirs(directory)
    shutil.copy(os.path.join(work, "app.c"), directory)
    with open(os.path.join(directory, "CMakeLists.txt"), "w") as out:
        out.write("cmake_minimum_required(VERSION 3.25)\nproject(app LANGUAGES C)\n"
                  "add_executable(app app.c)\n" + body)
    return directory


def build_project(directory, *args):
    build = directory + "-build"
    run(["cmake", "-S", directory, "-B", build, *args], directory)
    run(["cmake", "--build", build], directory)
    expect_output(os.path.join(build, "app"), directory)


def version(source_root):
    with open(os.path.join(source_root, "format", "decimal_text.h")) as header:
        parts = dict(re.findall(r"#define DECIMAL_TEXT_VERSION_(\w+) (\d+)", header.read()))
    return f"{parts['MAJOR']}.{parts['MINOR']}.{parts['PATCH']}"


def main():
    source_root, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    prefix = os.path.join(work, "opt", "decimal-text")
    with open(os.path.join(source_root, "docs", "library.md")) as page:
        found = blocks(page.read())

    # First what the others need: the program, then the installed library.
    kinds = {}
    for language, block in found:
        first = block.split("\n", 1)[0]
        if language == "c" and "FloatToFixed(" in block:
            kind = "fixed program"
        elif language == "c":
            kind = "program"
        elif language == "cmake" and "find_package(DecimalText" in block:
            kind = "package project"
        elif language == "cmake" and block.startswith("add_subdirectory("):
            kind = "add_subdirectory"
        elif language == "cmake" and block.startswith("include(FetchContent)"):
            kind = "FetchContent"
        elif language is None and first.startswith("cmake -S . -B build/lib "):
            kind = "library install"
        elif language is None and first.startswith("include/decimal_text.h"):
            kind = "installed files"
        elif language is None and first.startswith("cc "):
            kind = "cc"
        elif language is None and first.startswith("cmake -S app -B build/app "):
            kind = "package build"
        elif language is None and first.startswith("export PKG_CONFIG_PATH="):
            kind = "pkg-config"
        elif language is None and first.startswith(RUN_ELSEWHERE):
            continue
        else:
            raise SnippetError(f"a code block this test does not know how to run:\n{block}")
        if kind in kinds:
            raise SnippetError(f"two code blocks of the kind {kind}")
        kinds[kind] = block
    missing = {"program", "fixed program", "package project", "add_subdirectory", "FetchContent",
               "library install", "installed files", "cc", "package build",
               "pkg-config"} - kinds.keys()
    if missing:
        raise SnippetError(f"no code block for {sorted(missing)}")

    with open(os.path.join(work, "app.c"), "w") as out:
        out.write(kinds["program"])
    shell(kinds["library install"], work, prefix, source_root)
    listed = sorted(line.split()[0] for line in kinds["installed files"].splitlines())
    installed = sorted(os.path.relpath(os.path.join(root, name), prefix)
                       for root, _, names in os.walk(prefix) for name in names)
    if listed != installed:
        raise SnippetError(f"the prefix holds {installed}, the page lists {listed}")

    for kind in "cc", "pkg-config":
        shell(kinds[kind], work, prefix, source_root)
        expect_output("./app", work)
        os.remove(os.path.join(work, "app"))
    with open(os.path.join(work, "fixed.c"), "w") as out:
        out.write(kinds["fixed program"])
    shell(re.sub(r"\bapp\b", "fixed", kinds["cc"].replace("app.c", "fixed.c")), work, prefix,
          source_root)
    expect_output("./fixed", work, EXPECTED_FIXED)
    # The README's example, the first a reader sees, is built the same way.
    with open(os.path.join(source_root, "README.md")) as page:
        readme = [block for language, block in blocks(page.read()) if language == "c"]
    if len(readme) != 1:
        raise SnippetError(f"README.md has {len(readme)} C examples, not one")
    with open(os.path.join(work, "readme.c"), "w") as out:
        out.write(readme[0])
    shell(re.sub(r"\bapp\b", "readme", kinds["cc"].replace("app.c", "readme.c")), work, prefix,
          source_root)
    expect_output("./readme", work, EXPECTED_README)

    app = project(work, "app", "")
    with open(os.path.join(app, "CMakeLists.txt"), "w") as out:
        out.write(kinds["package project"])
    shell(kinds["package build"], work, prefix, source_root)
    expect_output(os.path.join(work, "build", "app", "app"), work)

    subdirectory = project(work, "subdirectory", kinds["add_subdirectory"])
    os.makedirs(os.path.join(subdirectory, "third_party"))
    os.symlink(source_root, os.path.join(subdirectory, "third_party", "decimal-text"))
    build_project(subdirectory)

    # The page's tag is this version's, made in a clone of what is committed.
    tag = re.search(r"GIT_TAG +(\S+)", kinds["FetchContent"]).group(1)
    if tag != "v" + version(source_root):
        raise SnippetError(f"the FetchContent example's tag is {tag}, not v{version(source_root)}")
    if URL not in kinds["FetchContent"]:
        raise SnippetError(f"the FetchContent example's repository is not {URL}")
    why = not_a_clone(source_root)
    if why:
        # CTest's SKIP_RETURN_CODE: every other example passed, this one could not run.
        print(f"docs/library.md: every example built and ran but FetchContent's, skipped: {why}")
        sys.exit(SKIPPED)
    repository = os.path.join(work, "decimal-text.git")
    run(["git", "clone", "--quiet", "--bare", "--no-tags", source_root, repository], work)
    run(["git", "-C", repository, "tag", tag, "HEAD"], work)
    fetch = project(work, "fetchcontent", kinds["FetchContent"].replace(URL, repository))
    # Only the clone, never a package installed on this machine.
    build_project(fetch, "-DFETCHCONTENT_TRY_FIND_PACKAGE_MODE=NEVER")
    print("docs/library.md: every example built and ran")


def not_a_clone(source_root):
    """Why the sources are no git clone of their own to fetch from (a source archive unpacked, or
    a copy inside another repository), or None."""
    if not shutil.which("git"):
        return "no git installed"
    result = subprocess.run(["git", "-C", source_root, "rev-parse", "--show-toplevel"], text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        return f"{source_root} is no git clone ({result.stdout.strip()})"
    if os.path.realpath(result.stdout.strip()) != os.path.realpath(source_root):
        return f"{source_root} lies inside the git repository {result.stdout.strip()}"
    return None


if __name__ == "__main__":
    try:
        main()
    except SnippetError as error:
        print(f"snippets.py: {error}", file=sys.stderr)
        sys.exit(1)
