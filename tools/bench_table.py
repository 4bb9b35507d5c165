#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Turns Google Benchmark's JSON into one table per input set: ns per call of each routine, and the
ratio peer time / our time (above 1: ours is faster), with a column pair per run given.
bench_table.py [LABEL=]RESULTS.json...  (LABEL: the run's name, e.g. -O2; the file's name else)"""
import json
import sys

OURS = ("FloatToText", "FloatToFixed", "DoubleToFixed", "UIntToText")


def read(path):
    """The run's context and {set: {routine: ns per call}}, in the order the benchmark ran them."""
    results = json.load(open(path))
    sets = {}
    for run in results["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        title, routine = run.get("run_name", run["name"]).rsplit("/", 1)
        sets.setdefault(title, {})[routine] = 1e9 / run["items_per_second"]
    return results["context"], sets


def main():
    runs = []
    for argument in sys.argv[1:]:
        label, _, path = argument.rpartition("=") if "=" in argument else ("", "", argument)
        context, sets = read(path)
        runs.append((label or path, sets))
    print(f"{context.get('host_name', '?')}: {context.get('num_cpus')} CPUs at "
          f"{context.get('mhz_per_cpu')} MHz, {context.get('library_build_type', '')} benchmark library")
    header = "".join(f"{label + ' ns/call':>16}{'peer/ours':>11}" for label, _ in runs)
    for title, routines in runs[0][1].items():
        print(f"\n{title}")
        print(f"  {'routine':<18}{header}")
        for routine in routines:
            line = f"  {routine:<18}"
            for _, sets in runs:
                times = sets.get(title, {})
                ours = next((ns for name, ns in times.items() if name in OURS), None)
                ns = times.get(routine)
                ratio = "" if routine in OURS or ns is None or not ours else f"{ns / ours:.2f}x"
                line += f"{ns:16.2f}{ratio:>11}" if ns is not None else f"{'':16}{'':11}"
            print(line)


if __name__ == "__main__":
    main()
