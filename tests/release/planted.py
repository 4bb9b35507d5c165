#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""tools/releasecheck.py refuses what it must: planted.py SOURCE_ROOT WORK_DIR

From the committed tree (git archive, as scripts/package's sources are made) a source archive
that must pass, then faulty ones, each of which must fail with its own message: an empty archive
(what CPack made when it ignored the whole tree), one without a committed file, one with a file
that is not committed, one whose directory a umask of 077 left 0700, one cut short, and a
Linux archive that holds the header alone. Exit code 77 (skipped) where the sources are no git
clone of their own.
"""
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile

SKIPPED = 77


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()


def main():
    root, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    try:
        top = git(root, "rev-parse", "--show-toplevel")
    except (OSError, subprocess.CalledProcessError):
        top = None
    if top is None or os.path.realpath(top) != os.path.realpath(root):
        print(f"planted.py: skipped: {root} is no git clone of its own to archive")
        sys.exit(SKIPPED)
    commit = git(root, "rev-parse", "HEAD")
    epoch = int(git(root, "log", "-1", "--format=%ct", "HEAD"))
    with open(os.path.join(root, "format", "decimal_text.h")) as header:
        version = ".".join(re.findall(r"#define DECIMAL_TEXT_VERSION_\w+ (\d+)", header.read()))
    package = f"{version}+g{commit[:12]}"
    prefix = f"DecimalText-{package}-source"
    archive = subprocess.run(["git", "-C", root, "-c", "tar.umask=0022", "archive",
                              "--format=tar", f"--prefix={prefix}/", "HEAD"], check=True,
                             stdout=subprocess.PIPE).stdout

    def members(edit=None):
        """The committed archive's members, as edit(member, data) leaves them (None: dropped)."""
        out = io.BytesIO()
        with tarfile.open(fileobj=io.BytesIO(archive)) as source, \
                tarfile.open(fileobj=out, mode="w", format=tarfile.PAX_FORMAT) as target:
            for member in source.getmembers():
                if member.type == tarfile.XGLTYPE:
                    continue
                data = source.extractfile(member).read() if member.isfile() else None
                kept = edit(member, data) if edit else [(member, data)]
                for item, content in kept or []:
                    target.addfile(item, io.BytesIO(content) if content is not None else None)
        return gzip.compress(out.getvalue(), mtime=0)

    def stray(member, data):
        if member.name != f"{prefix}/LICENSE":
            return [(member, data)]
        extra = tarfile.TarInfo(f"{prefix}/build/CMakeCache.txt")
        extra.size, extra.mode, extra.mtime = 3, 0o644, member.mtime
        return [(member, data), (extra, b"x=1")]

    def umask(member, data):
        if member.isdir() and member.name.rstrip("/") == f"{prefix}/format":
            member.mode = 0o700
        return [(member, data)]

    good = members()
    linux = io.BytesIO()
    with tarfile.open(fileobj=linux, mode="w") as target:
        info = tarfile.TarInfo(f"DecimalText-{package}-Linux-x86_64/include/decimal_text.h")
        with open(os.path.join(root, "format", "decimal_text.h"), "rb") as header:
            data = header.read()
        info.size, info.mode, info.mtime = len(data), 0o644, epoch
        target.addfile(info, io.BytesIO(data))
    cases = [
        ("committed", f"{prefix}.tar.gz", good, None),
        ("empty", f"{prefix}.tar.gz", gzip.compress(b"\0" * 1024, mtime=0),
         r"it lacks .*LICENSE"),
        ("partial", f"{prefix}.tar.gz",
         members(lambda m, d: None if m.name == f"{prefix}/LICENSE" else [(m, d)]),
         r"it lacks LICENSE$"),
        ("stray", f"{prefix}.tar.gz", members(stray),
         r"it holds what it should not: build/CMakeCache\.txt$"),
        ("umask", f"{prefix}.tar.gz", members(umask), r"format has mode 0700, not 0755"),
        ("cut", f"{prefix}.tar.gz", good[:len(good) // 2], r"cannot be read as a tar archive"),
        ("binary", f"DecimalText-{package}-Linux-x86_64.tar.gz", gzip.compress(linux.getvalue()),
         r"it lacks include/|it lacks lib/"),
    ]
    failed = 0
    for case, name, content, expected in cases:
        directory = os.path.join(work, case)
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, name)
        with open(path, "wb") as out:
            out.write(content)
        result = subprocess.run(
            [sys.executable, os.path.join(root, "tools", "releasecheck.py"), path, "--git", root,
             "--commit", commit, "--version", version, "--package-version", package,
             "--epoch", str(epoch)], text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        said = result.stdout.strip()
        if expected is None:
            ok = result.returncode == 0
        else:
            ok = result.returncode != 0 and re.search(expected, said, re.M) is not None
        print(f"{'ok  ' if ok else 'FAIL'} {case}: {said}")
        failed += not ok
    if failed:
        print(f"planted.py: {failed} of {len(cases)} cases wrong")
        sys.exit(1)
    print(f"planted.py: the committed archive passed, and each of {len(cases) - 1} faults was found")


if __name__ == "__main__":
    main()
