#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""The Debian packages' documentation files, from the sources' own (cmake/packaging.cmake):

  debian_docs.py copyright LICENSE OUT
      the licence in Debian's machine-readable copyright format (copyright-format 1.0);
  debian_docs.py changelog CHANGELOG.md OUT.gz --source NAME --version VERSION --maintainer WHO
                 [--snapshot COMMIT]
      CHANGELOG.md's versions as a Debian changelog, compressed as Debian policy asks (gzip -9,
      no name or time in the header): one entry for each "## VERSION - YYYY-MM-DD" heading, dated
      that day, whose first must be VERSION, the version being packed; with --snapshot, first an
      entry VERSION+gCOMMIT, UNRELEASED, of the "## Unreleased" heading's changes, dated the
      commit's time (SOURCE_DATE_EPOCH). The same bytes whatever the locale and time zone.
"""
import argparse
import datetime
import gzip
import os
import re
import sys
import textwrap

DAYS = ("Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun")
MONTHS = ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec")
WIDTH = 80  # lintian's limit for a changelog line


def fail(message):
    print(f"debian_docs.py: {message}", file=sys.stderr)
    sys.exit(1)


def copyright_file(license_path):
    with open(license_path, encoding="utf-8") as source:
        lines = source.read().rstrip("\n").split("\n")
    match = re.fullmatch(r"Copyright \(c\) (.+)", lines[0])
    if not match or lines[1] != "":
        fail(f"{license_path} does not open with a copyright line and a blank line")
    text = [" " + line if line else " ." for line in lines[2:]]
    return "\n".join([
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
        "Upstream-Name: DecimalText",
        "",
        "Files: *",
        f"Copyright: {match.group(1)}",
        "License: BSL-1.0",
        *text]) + "\n"


def sections(changelog_path):
    """CHANGELOG.md's version sections, in order: (heading, date or None, [change, ...]); each
    change one "- " item, its lines joined. Sections under other headings are not versions."""
    with open(changelog_path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    found, current = [], None
    for line in lines:
        if line.startswith("## "):
            heading = line[3:].strip()
            match = re.fullmatch(r"(\d+\.\d+\.\d+) - (\d{4}-\d{2}-\d{2})", heading)
            if match:
                current = (match.group(1), datetime.date.fromisoformat(match.group(2)), [])
            elif heading == "Unreleased":
                current = ("Unreleased", None, [])
            else:
                current = None
            if current:
                found.append(current)
        elif current is None or not line.strip():
            continue
        elif line.startswith("- "):
            current[2].append(line[2:].strip())
        elif line.startswith("  ") and current[2]:
            current[2][-1] += " " + line.strip()
        else:
            fail(f"{changelog_path}: under {current[0]}, a line that is no change: {line!r}")
    return found


def trailer(maintainer, when):
    """The entry's last line, its date in RFC 5322's English names, in UTC."""
    return (f" -- {maintainer}  {DAYS[when.weekday()]}, {when.day:02d} {MONTHS[when.month - 1]} "
            f"{when.year} {when:%H:%M:%S} +0000")


def entry(source, version, distribution, changes, maintainer, when):
    lines = [f"{source} ({version}) {distribution}; urgency=medium", ""]
    for change in changes:
        lines += textwrap.wrap(change, WIDTH - 2, initial_indent="  * ", subsequent_indent="    ",
                               break_on_hyphens=False, break_long_words=False)
    return "\n".join(lines + ["", trailer(maintainer, when)]) + "\n"


def changelog_file(args):
    found = sections(args.changelog)
    versions = [section for section in found if section[1]]
    if not versions or versions[0][0] != args.version:
        fail(f"{args.changelog} has no entry for {args.version} above the others")
    entries = []
    if args.snapshot:
        changes = next((section[2] for section in found if section[0] == "Unreleased"), [])
        epoch = os.environ.get("SOURCE_DATE_EPOCH")
        when = (datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc) if epoch
                else datetime.datetime.now(datetime.timezone.utc))
        entries.append(entry(args.source, f"{args.version}+g{args.snapshot}", "UNRELEASED",
                             changes or [f"Commit {args.snapshot}, no change of the library."],
                             args.maintainer, when))
    for version, date, changes in versions:
        if not changes:
            fail(f"{args.changelog}: {version} lists no change")
        when = datetime.datetime(date.year, date.month, date.day, tzinfo=datetime.timezone.utc)
        entries.append(entry(args.source, version, "unstable", changes, args.maintainer, when))
    return "\n".join(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    copyright_parser = commands.add_parser("copyright")
    copyright_parser.add_argument("license")
    copyright_parser.add_argument("out")
    changelog_parser = commands.add_parser("changelog")
    changelog_parser.add_argument("changelog")
    changelog_parser.add_argument("out")
    changelog_parser.add_argument("--source", required=True)
    changelog_parser.add_argument("--version", required=True)
    changelog_parser.add_argument("--maintainer", required=True)
    changelog_parser.add_argument("--snapshot")
    args = parser.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    if args.command == "copyright":
        with open(args.out, "w", encoding="utf-8", newline="\n") as out:
            out.write(copyright_file(args.license))
    else:
        text = changelog_file(args).encode("utf-8")
        with open(args.out, "wb") as out:
            with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out,
                               mtime=0) as compressed:
                compressed.write(text)


if __name__ == "__main__":
    main()
