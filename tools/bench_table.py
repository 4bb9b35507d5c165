#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Turns Google Benchmark's JSON into one table per input set: ns per call of each routine, and the
ratio peer time / our time (above 1: ours is faster). bench_table.py RESULTS.json"""
import json
import sys

OURS = ("FloatToText", "FloatToFixed", "DoubleToFixed", "UIntToText")


def main():
    results = json.load(open(sys.argv[1]))
    context = results["context"]
    sets = {}
    for run in results["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        title, routine = run.get("run_name", run["name"]).rsplit("/", 1)
        sets.setdefault(title, {})[routine] = 1e9 / run["items_per_second"]
    print(f"{context.get('host_name', '?')}: {context.get('num_cpus')} CPUs at "
          f"{context.get('mhz_per_cpu')} MHz, {context.get('library_build_type', '')} benchmark library")
    for title, routines in sets.items():
        ours = next(ns for routine, ns in routines.items() if routine in OURS)
        print(f"\n{title}")
        print(f"  {'routine':<18}{'ns/call':>9}{'peer/ours':>11}")
        for routine, ns in routines.items():
            ratio = "" if routine in OURS else f"{ns / ours:10.2f}x"
            print(f"  {routine:<18}{ns:9.2f} {ratio}")


if __name__ == "__main__":
    main()
