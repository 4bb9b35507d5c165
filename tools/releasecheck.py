#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Opens every release file that scripts/package made and checks what it holds (docs/packaging.md):

  releasecheck.py DIR --git ROOT --commit COMMIT --version VERSION --package-version PACKAGE
                  --linux Linux-x86_64 --deb-arch amd64 --multiarch x86_64-linux-gnu [--epoch T]
      DIR holds exactly the release files of PACKAGE (VERSION, or VERSION+gCOMMIT for files that
      are no release), and each one exactly its files: the source archive the files of COMMIT in
      ROOT's repository, byte for byte and with their modes; the binary archives and the Debian
      packages the header and the licence as committed, the libraries (an archive of one object
      for each source file of format/), the CMake package and the .pc. Every directory is 0755,
      every file 0644 (0755 for the source tree's executables), every entry root's, and with
      --epoch every time T.
  releasecheck.py FILE... --git ... (the same options; without --commit, against the files of
                  the directory ROOT as they are, for a source archive's check a commit is needed)
      the same checks of those files alone (tests/deb's of its packages, a planted fault's test).
  releasecheck.py --same DIR1 DIR2 --objdump LLVM_OBJDUMP
      DIR1 and DIR2 hold the same files, byte for byte, but for the names that clang-cl gives the
      library's internal routines from a hash of the sources' path: two Windows archives built at
      two paths must differ in those alone (their objects' disassembly, relocations, symbols and
      data the same with those names put aside).
"""
import argparse
import hashlib
import io
import lzma  # noqa: F401  (tarfile's xz, which dpkg-deb uses)
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile


class ReleaseError(Exception):
    pass


# ---- Archives as lists of entries -------------------------------------------------------------

class Entry:
    """One entry of an archive: path (no leading ./ or top directory), kind (dir, file, link),
    mode (permission bits), time, owner (None where the format has none), data, target."""

    def __init__(self, path, kind, mode, time, owner=None, data=b"", target=None):
        self.path, self.kind, self.mode, self.time = path, kind, mode, time
        self.owner, self.data, self.target = owner, data, target


def tar_entries(data, name):
    try:
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:*") as archive:
            entries = []
            for member in archive.getmembers():
                kind = "dir" if member.isdir() else "link" if member.issym() else "file"
                if not (member.isdir() or member.issym() or member.isfile()):
                    raise ReleaseError(f"{name}: {member.name} is neither file, directory nor link")
                content = archive.extractfile(member).read() if member.isfile() else b""
                entries.append(Entry(member.name, kind, member.mode & 0o7777, member.mtime,
                                     (member.uid, member.gid, member.uname, member.gname),
                                     content, member.linkname if member.issym() else None))
            return entries
    except (tarfile.TarError, EOFError, OSError) as error:
        raise ReleaseError(f"{name} cannot be read as a tar archive: {error}") from error


def zip_entries(path):
    try:
        with zipfile.ZipFile(path) as archive:
            entries = []
            for info in archive.infolist():
                mode = info.external_attr >> 16
                kind = "dir" if info.filename.endswith("/") else "file"
                entries.append(Entry(info.filename.rstrip("/"), kind, mode & 0o7777, info.date_time,
                                     None, archive.read(info) if kind == "file" else b""))
            return entries
    except (zipfile.BadZipFile, OSError) as error:
        raise ReleaseError(f"{path} cannot be read as a ZIP archive: {error}") from error


def ar_members(data, name):
    """The members of an ar archive (a .deb, a static library, a COFF .lib): [(name, bytes)],
    the long names of GNU and COFF archives resolved; the symbol tables left out."""
    if not data.startswith(b"!<arch>\n"):
        raise ReleaseError(f"{name} is no ar archive")
    members, names, at = [], b"", 8
    while at < len(data):
        header = data[at:at + 60]
        if len(header) < 60 or header[58:60] != b"`\n":
            raise ReleaseError(f"{name} is cut short or broken at byte {at}")
        size = int(header[48:58].decode().strip())
        body = data[at + 60:at + 60 + size]
        if len(body) < size:
            raise ReleaseError(f"{name} is cut short at byte {at}")
        member = header[0:16].decode().rstrip()
        at += 60 + size + (size & 1)
        if member == "//":
            names = body
            continue
        if member in ("/", "/SYM64/", "__.SYMDEF"):
            continue
        if re.fullmatch(r"/\d+", member):
            start = int(member[1:])
            end = names.index(b"/\n", start) if b"/\n" in names[start:] else names.index(b"\0", start)
            member = names[start:end].decode()
        members.append((member.rstrip("/"), body))
    return members


def deb_parts(path):
    """A Debian package: (control fields, control entries, data entries)."""
    with open(path, "rb") as source:
        members = dict(ar_members(source.read(), path))
    if members.get("debian-binary") != b"2.0\n":
        raise ReleaseError(f"{path} is no Debian package (debian-binary: "
                           f"{members.get('debian-binary')!r})")
    control = data = None
    for member, body in members.items():
        if member.startswith("control.tar"):
            control = tar_entries(body, f"{path}: {member}")
        elif member.startswith("data.tar"):
            data = tar_entries(body, f"{path}: {member}")
    if control is None or data is None:
        raise ReleaseError(f"{path} lacks its control or data archive: {sorted(members)}")
    text = next((entry.data.decode() for entry in control if entry.path in ("./control", "control")),
                None)
    if text is None:
        raise ReleaseError(f"{path} has no control file")
    fields = dict(re.findall(r"^([A-Za-z-]+): (.*)$", text, re.M))
    return fields, control, data


# ---- What the files must hold ------------------------------------------------------------------

class Sources:
    """The sources the files are made from: with a commit, the committed tree ({path: (mode, blob
    id)}, git ls-tree); without one, the files of the directory as they are (a build's own check
    of what it packed). And the library's source files, format/*.cpp."""

    def __init__(self, root, commit):
        self.root, self.commit, self.files = root, commit, {}
        if commit:
            listing = subprocess.run(["git", "-C", root, "ls-tree", "-r", "-z", commit],
                                     check=True, stdout=subprocess.PIPE).stdout
            for record in listing.split(b"\0"):
                if record:
                    meta, path = record.split(b"\t", 1)
                    mode, _, blob = meta.decode().split()
                    self.files[path.decode()] = (mode, blob)
            names = [path for path in self.files if re.fullmatch(r"format/[^/]+\.cpp", path)]
        else:
            names = [f"format/{name}" for name in os.listdir(os.path.join(root, "format"))
                     if name.endswith(".cpp")]
        self.library_sources = sorted(os.path.basename(path) for path in names)

    def same_as(self, path, data):
        """data is the file's content (committed: compared by git's blob id)."""
        if not self.commit:
            with open(os.path.join(self.root, path), "rb") as source:
                return source.read() == data
        blob = hashlib.sha1(b"blob %d\0" % len(data) + data).hexdigest()
        return self.files.get(path, (None, None))[1] == blob


def strip_top(entries, top, name):
    """The entries' paths below the archive's top directory (none may lie elsewhere)."""
    found = []
    for entry in entries:
        path = entry.path[2:] if entry.path.startswith("./") else entry.path
        if path in ("", "."):
            continue
        if top:
            if path == top and entry.kind == "dir":
                continue
            if not path.startswith(top + "/"):
                raise ReleaseError(f"{name}: {entry.path} lies outside {top}/")
            path = path[len(top) + 1:]
        entry.path = path
        found.append(entry)
    return found


def check_entries(name, entries, expected, executables=(), epoch=None, owner=True):
    """entries are exactly the files (and links, "PATH -> TARGET") expected; directories 0755,
    files 0644 or, for those in executables, 0755; owned by root; at time epoch."""
    listed, faults = [], []
    for entry in entries:
        if entry.kind == "dir":
            want = 0o755
        elif entry.kind == "link":
            listed.append(f"{entry.path} -> {entry.target}")
            continue
        else:
            listed.append(entry.path)
            want = 0o755 if entry.path in executables else 0o644
        if entry.mode != want:
            faults.append(f"{entry.path} has mode {entry.mode:04o}, not {want:04o}")
        if owner and entry.owner is not None and (entry.owner[0], entry.owner[1]) != (0, 0):
            faults.append(f"{entry.path} is owned by {entry.owner}, not root")
        if epoch is not None and isinstance(entry.time, int) and entry.time != epoch:
            faults.append(f"{entry.path} has the time {entry.time}, not {epoch}")
    missing = sorted(set(expected) - set(listed))
    extra = sorted(set(listed) - set(expected))
    if missing:
        faults.append(f"it lacks {', '.join(missing)}")
    if extra:
        faults.append(f"it holds what it should not: {', '.join(extra)}")
    if faults:
        raise ReleaseError(f"{name}: " + "; ".join(faults))


def files_of(entries):
    return {entry.path: entry.data for entry in entries if entry.kind == "file"}


def check_library_archive(name, path, data, sources, suffix):
    """A static library (or import library) of one object for each of format/'s source files."""
    objects = sorted(os.path.basename(member) for member, _ in ar_members(data, f"{name}: {path}"))
    expected = sorted(source + suffix for source in sources.library_sources)
    if objects != expected:
        raise ReleaseError(f"{name}: {path} holds the objects {objects}, not {expected}")


def check_committed(name, files, sources, pairs):
    for path, committed in pairs:
        if not sources.same_as(committed, files[path]):
            raise ReleaseError(f"{name}: {path} is not the committed {committed}")


def check_source(path, args, sources):
    name = os.path.basename(path)
    if not sources.commit:
        raise ReleaseError(f"{name}: a source archive is checked against a commit (--commit)")
    top = name[:-len(".tar.gz")]
    with open(path, "rb") as source:
        entries = strip_top(tar_entries(source.read(), name), top, name)
    executables = [file for file, (mode, _) in sources.files.items() if mode == "100755"]
    check_entries(name, entries, sources.files, executables, args.epoch)
    for file, data in files_of(entries).items():
        if not sources.same_as(file, data):
            raise ReleaseError(f"{name}: {file} is not the committed file")
    return len(entries)


def package_files(include, lib, archive, config, version, shared):
    """The library's package as installed: the header in include, the static (or import)
    library archive, the CMake package of configuration config and the .pc in lib, and with shared
    the shared library and its links."""
    expected = [f"{include}/decimal_text.h", f"{lib}/{archive}", f"{lib}/pkgconfig/decimal_text.pc"]
    for file in "Config", "ConfigVersion", "Targets", f"Targets-{config}":
        expected.append(f"{lib}/cmake/DecimalText/DecimalText{file}.cmake")
    if shared:
        expected += [f"{lib}/libdecimal_text.so -> libdecimal_text.so.1",
                     f"{lib}/libdecimal_text.so.1 -> libdecimal_text.so.{version}",
                     f"{lib}/libdecimal_text.so.{version}"]
    return expected


def check_binary(path, args, sources):
    name = os.path.basename(path)
    windows = name.endswith(".zip")
    top = name[:-len(".zip")] if windows else name[:-len(".tar.gz")]
    if windows:
        entries = strip_top(zip_entries(path), top, name)
        config, library, suffix = "release", "lib/decimal_text.lib", ".obj"
    else:
        with open(path, "rb") as source:
            entries = strip_top(tar_entries(source.read(), name), top, name)
        config, library, suffix = "none", "lib/libdecimal_text.a", ".o"
    expected = package_files("include", "lib", library[4:], config, args.version, not windows)
    expected.append("share/doc/DecimalText/LICENSE")
    check_entries(name, entries, expected, epoch=None if windows else args.epoch)
    files = files_of(entries)
    check_committed(name, files, sources, [("include/decimal_text.h", "format/decimal_text.h"),
                                           ("share/doc/DecimalText/LICENSE", "LICENSE")])
    check_library_archive(name, library, files[library], sources, suffix)
    check_pc(name, files["lib/pkgconfig/decimal_text.pc"], args.version, relocatable=True)
    return len(entries)


def check_pc(name, text, version, relocatable):
    text = text.decode()
    prefix = "prefix=${pcfiledir}/../.." if relocatable else "prefix=/usr"
    if f"\nVersion: {version}\n" not in text or f"\n{prefix}\n" not in "\n" + text:
        raise ReleaseError(f"{name}: decimal_text.pc does not give {prefix} and version "
                           f"{version}:\n{text}")


def check_deb(path, args, sources):
    name = os.path.basename(path)
    fields, _, data = deb_parts(path)
    package = fields.get("Package")
    want = {"Version": args.package_version, "Architecture": args.deb_arch, "Multi-Arch": "same"}
    wrong = {field: fields.get(field) for field, value in want.items() if fields.get(field) != value}
    if wrong or name != f"{package}_{args.package_version}_{args.deb_arch}.deb":
        raise ReleaseError(f"{name}: the control file says {wrong or fields}")
    entries = strip_top(data, None, name)
    lib = f"usr/lib/{args.multiarch}"
    doc = f"usr/share/doc/{package}"
    if package == "libdecimal-text-dev":
        expected = package_files("usr/include", lib, "libdecimal_text.a", "none", args.version,
                                 False)
        expected.append(f"{lib}/libdecimal_text.so -> libdecimal_text.so.1")
    elif package == "libdecimal-text1":
        expected = [f"{lib}/libdecimal_text.so.1 -> libdecimal_text.so.{args.version}",
                    f"{lib}/libdecimal_text.so.{args.version}",
                    f"usr/share/lintian/overrides/{package}"]
    else:
        raise ReleaseError(f"{name}: an unknown package, {package}")
    expected += [f"{doc}/copyright", f"{doc}/changelog.gz"]
    check_entries(name, entries, expected, epoch=args.epoch)
    files = files_of(entries)
    if package == "libdecimal-text-dev":
        check_committed(name, files, sources, [("usr/include/decimal_text.h",
                                                "format/decimal_text.h")])
        check_library_archive(name, f"{lib}/libdecimal_text.a", files[f"{lib}/libdecimal_text.a"],
                              sources, ".o")
        check_pc(name, files[f"{lib}/pkgconfig/decimal_text.pc"], args.version, relocatable=False)
    else:
        library = files[f"{lib}/libdecimal_text.so.{args.version}"]
        if library[:4] != b"\x7fELF" or library[16] != 3:  # ET_DYN
            raise ReleaseError(f"{name}: libdecimal_text.so.{args.version} is no shared library")
    return len(entries)


def check_file(path, args, sources):
    name = os.path.basename(path)
    if name.endswith("-source.tar.gz"):
        return check_source(path, args, sources)
    if name.endswith(".deb"):
        return check_deb(path, args, sources)
    if name.endswith((".tar.gz", ".zip")):
        return check_binary(path, args, sources)
    raise ReleaseError(f"{name} is no release file")


def expected_names(args):
    pv = args.package_version
    return sorted([f"DecimalText-{pv}-source.tar.gz", f"DecimalText-{pv}-{args.linux}.tar.gz",
                   f"DecimalText-{pv}-Windows-x86.zip", f"DecimalText-{pv}-Windows-x64.zip",
                   f"libdecimal-text1_{pv}_{args.deb_arch}.deb",
                   f"libdecimal-text-dev_{pv}_{args.deb_arch}.deb"])


# ---- Two runs' files ---------------------------------------------------------------------------

def disassembly(objdump, name, data):
    """An object's disassembly, relocations, symbols and contents, clang-cl's path hash put aside."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "object.obj")
        with open(path, "wb") as out:
            out.write(data)
        text = subprocess.run([objdump, "--disassemble", "--reloc", "--syms", "--full-contents",
                               "object.obj"], cwd=work, check=True, stdout=subprocess.PIPE,
                              text=True).stdout
    return re.sub(r"\?A0x[0-9A-Fa-f]+@", "?A0x@", text)


def check_same(first, second, objdump):
    names = sorted(os.listdir(first))
    if names != sorted(os.listdir(second)):
        raise ReleaseError(f"{first} holds {names}, {second} {sorted(os.listdir(second))}")
    notes = []
    for name in names:
        with open(os.path.join(first, name), "rb") as one, open(os.path.join(second, name),
                                                                 "rb") as two:
            if one.read() == two.read():
                continue
        if not name.endswith(".zip"):
            raise ReleaseError(f"{name} differs between {first} and {second}")
        a, b = (zip_entries(os.path.join(d, name)) for d in (first, second))
        if [(e.path, e.mode, e.time) for e in a] != [(e.path, e.mode, e.time) for e in b]:
            raise ReleaseError(f"{name}: the two runs' archives list other entries")
        for x, y in zip(a, b):
            if x.data == y.data:
                continue
            if not x.path.endswith(".lib"):
                raise ReleaseError(f"{name}: {x.path} differs")
            xs, ys = ar_members(x.data, x.path), ar_members(y.data, y.path)
            if [m for m, _ in xs] != [m for m, _ in ys]:
                raise ReleaseError(f"{name}: {x.path} holds other objects in the two runs")
            for (member, one), (_, two) in zip(xs, ys):
                if one != two and disassembly(objdump, member, one) != disassembly(objdump,
                                                                                    member, two):
                    raise ReleaseError(f"{name}: {member} of {x.path} differs in more than the "
                                       "names of internal routines")
        notes.append(name)
    return notes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--same", nargs=2, metavar="DIR")
    parser.add_argument("--objdump")
    for option in ("git", "commit", "version", "package-version", "linux", "deb-arch",
                   "multiarch"):
        parser.add_argument(f"--{option}")
    parser.add_argument("--epoch", type=int)
    args = parser.parse_args()
    try:
        if args.same:
            notes = check_same(*args.same, args.objdump)
            print(f"releasecheck.py: the same files in {args.same[0]} and {args.same[1]}"
                  + (f"; {', '.join(notes)} the same but for clang-cl's names of internal "
                     "routines (a hash of the sources' path)" if notes else ", byte for byte"))
            return
        sources = Sources(args.git, args.commit)
        paths = args.paths
        if len(paths) == 1 and os.path.isdir(paths[0]):
            directory = paths[0]
            names = sorted(os.listdir(directory))
            if names != expected_names(args):
                raise ReleaseError(f"{directory} holds {names}, not {expected_names(args)}")
            paths = [os.path.join(directory, name) for name in names]
        for path in paths:
            count = check_file(path, args, sources)
            print(f"releasecheck.py: {os.path.basename(path)}: its {count} entries as they must be")
    except ReleaseError as error:
        print(f"releasecheck.py: {error}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
