#!/usr/bin/env python3
# SPDX-License-Identifier: BSL-1.0
"""Draws the ratios of Google Benchmark's JSON as an SVG chart, by hand (no plotting library):
bench_chart.py --sets PREFIX --out FILE.svg LABEL=RESULTS.json...

For each input set whose name starts with PREFIX (e.g. double/), one row: a bar per results file
and peer, each the peer's time over ours (above 1: ours is faster), on a logarithmic axis with
lines at 1 and 2. The files are the same benchmark built two ways (e.g. O2=... O3=...), their
sets in the first file's order; the peers are std::to_chars and snprintf.
"""
import argparse
import math
import sys

import bench_table  # the reader of the benchmark's JSON

OURS = bench_table.OURS
PEERS = ("std::to_chars", "snprintf")
# Per peer and file: the fill of its bars, darker for the first file.
COLOURS = {"std::to_chars": ("#1f5fa8", "#7fa8d8"), "snprintf": ("#a8531f", "#d8a37f")}

ROW = 34          # pixels per input set
BAR = 7           # pixels per bar
LEFT = 150        # the sets' names
PLOT = 560        # the axis
TOP = 56          # title and legend
TICKS = (0.25, 0.5, 1, 2, 5, 10, 20, 50)


def ratios(path, prefix):
    """{set: {peer: peer time / our time}} of one results file, in its order."""
    _, sets = bench_table.read(path)
    times = {title[len(prefix):]: routines for title, routines in sets.items()
             if title.startswith(prefix)}
    table = {}
    for title, routines in times.items():
        ours = next(ns for routine, ns in routines.items() if routine in OURS)
        table[title] = {peer: routines[peer] / ours for peer in PEERS if peer in routines}
    return table


def x_of(ratio, low, high):
    return LEFT + PLOT * (math.log(ratio) - math.log(low)) / (math.log(high) - math.log(low))


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sets", required=True, help="the prefix of the sets' names")
    parser.add_argument("--out", required=True)
    parser.add_argument("--title", default="peer time / our time")
    parser.add_argument("files", nargs="+", help="LABEL=RESULTS.json")
    args = parser.parse_args()
    labelled = [item.split("=", 1) for item in args.files]
    if any(len(pair) != 2 for pair in labelled):
        sys.exit("each file is LABEL=RESULTS.json")
    tables = [(label, ratios(path, args.sets)) for label, path in labelled]
    sets = list(tables[0][1])
    if not sets:
        sys.exit(f"no set starts with {args.sets}")
    values = [r for _, table in tables for row in table.values() for r in row.values()]
    low = min([TICKS[0]] + [t for t in TICKS if t <= min(values)])
    high = max([t for t in TICKS if t >= max(values)] or [TICKS[-1]])
    bars = len(tables) * len(PEERS)
    height = TOP + ROW * len(sets) + 40
    width = LEFT + PLOT + 30
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{LEFT}" y="18" font-size="14">{escape(args.title)}</text>']
    # The legend: one swatch per peer and file.
    x = LEFT
    for peer in PEERS:
        for index, (label, _) in enumerate(tables):
            colour = COLOURS[peer][min(index, 1)]
            out.append(f'<rect x="{x}" y="28" width="12" height="12" fill="{colour}"/>')
            text = f"{peer} {label}"
            out.append(f'<text x="{x + 16}" y="38">{escape(text)}</text>')
            x += 24 + 7 * len(text)
    # The axis: a line per tick behind the bars, those at 1 and 2 (as fast as the peer, twice as
    # fast) again in front of them.
    bottom = TOP + ROW * len(sets)
    marks = []
    for tick in TICKS:
        if low <= tick <= high:
            tx = x_of(tick, low, high)
            line = (f'<line x1="{tx:.1f}" y1="{TOP - 4}" x2="{tx:.1f}" y2="{bottom}" '
                    f'stroke="{"#444" if tick in (1, 2) else "#ccc"}"/>')
            out.append(line)
            if tick in (1, 2):
                marks.append(line)
            out.append(f'<text x="{tx:.1f}" y="{bottom + 16}" text-anchor="middle">'
                       f'{tick:g}x</text>')
    out.append(f'<text x="{LEFT + PLOT / 2}" y="{bottom + 34}" text-anchor="middle">'
               f'peer time / our time (logarithmic; above 1x ours is faster)</text>')
    # A row per set, a bar per peer and file from the axis' left end.
    for row, name in enumerate(sets):
        y = TOP + ROW * row
        out.append(f'<text x="{LEFT - 8}" y="{y + ROW / 2 + 4}" text-anchor="end">'
                   f'{escape(name)}</text>')
        bar = 0
        for peer in PEERS:
            for index, (label, table) in enumerate(tables):
                ratio = table.get(name, {}).get(peer)
                by = y + (ROW - bars * BAR) / 2 + bar * BAR
                bar += 1
                if ratio is None:
                    continue
                end = x_of(max(ratio, low), low, high)
                colour = COLOURS[peer][min(index, 1)]
                out.append(f'<rect x="{LEFT}" y="{by:.1f}" width="{end - LEFT:.1f}" '
                           f'height="{BAR - 1}" fill="{colour}">'
                           f'<title>{escape(name)}: {escape(peer)} {escape(label)} '
                           f'{ratio:.2f}x</title></rect>')
                out.append(f'<text x="{end + 3:.1f}" y="{by + BAR - 1:.1f}" font-size="8">'
                           f'{ratio:.2f}</text>')
    out += marks
    out.append("</svg>")
    with open(args.out, "w") as svg:
        svg.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
