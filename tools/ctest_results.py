#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""The results of one ctest run, from its JUnit file: ctest_results.py JUNIT

CTest writes the file with --output-junit (CMake 3.21 and later): one testcase per test it ran or
meant to run, with its status ("run", "fail", "notrun", "disabled"), a <skipped message=...> for
each one that did not run, and the test's output. Prints a line for each test that did not pass,
a skipped one with CTest's reason and the last lines of its output, which say why; then, last,
the counts "PASSED FAILED SKIPPED". A test skipped is one that CTest's summary lists as skipped
(its reason SKIP_REGULAR_EXPRESSION_MATCHED or SKIP_RETURN_CODE=N) or disabled; one that did not
run for another reason (a missing program, a fixture that failed), which the file's own header
counts among the skipped too, is a failure, as CTest's summary has it.
"""
import sys
import xml.etree.ElementTree as ElementTree


def why(case, lines=3):
    """The last non-blank lines of a test's output, on one line."""
    output = case.findtext("system-out") or ""
    tail = [line.strip() for line in output.splitlines() if line.strip()][-lines:]
    return " ".join(tail) or "no output"


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__.splitlines()[0])
    passed = failed = skipped = 0
    for case in ElementTree.parse(argv[1]).getroot().iter("testcase"):
        name, status = case.get("name"), case.get("status")
        skip = case.find("skipped")
        reason = skip.get("message", "") if skip is not None else ""
        if status == "run":
            passed += 1
        elif status == "disabled":
            skipped += 1
            print(f"skipped: {name} (DISABLED)")
        elif status == "notrun" and reason.startswith("SKIP_"):
            skipped += 1
            print(f"skipped: {name} ({reason}): {why(case)}")
        else:
            failed += 1
            print(f"failed: {name} ({reason or status}): {why(case, 1)}")
    print(passed, failed, skipped)


if __name__ == "__main__":
    main(sys.argv)
