#!/usr/bin/env python3
"""Turns one run of the benchmarks into docs/PERFORMANCE.md and checks the budgets.

Every ratio compares medians measured in the same run, so the figures stand beside their baselines
whatever else the machine was doing. Exits with 1 when a budget is missed.
"""

import argparse
import datetime
import functools
import json
import os
import platform
import statistics
import sys

SIZES = [1000, 100000, 1000000]
READ_SIZES = [1000, 10000, 100000]
POINT_CASES = ["valid/plain", "valid/extremes", "valid/spaced", "invalid/text", "invalid/overflow",
               "invalid/unclosed"]


def load_medians(path):
    """Median time of every benchmark, in microseconds: CPU time, and wall time for those that
    were timed in wall time (the saves, which wait for the disk)."""
    with open(path, encoding="utf-8") as file:
        data = json.load(file)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    medians = {}
    samples = {}
    for run in data["benchmarks"]:
        if run.get("error_occurred"):
            raise SystemExit(f"{run['name']} failed: {run.get('error_message', '')}")
        name = run["run_name"]
        wall = name.endswith("/real_time")
        key = name[: -len("/real_time")] if wall else name
        value = (run["real_time"] if wall else run["cpu_time"]) * scale[run["time_unit"]]
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[key] = value
        else:
            samples.setdefault(key, []).append(value)
    # Without --benchmark_report_aggregates_only the medians are taken here.
    for key, values in samples.items():
        medians.setdefault(key, statistics.median(values))
    return medians, data.get("context", {})


def load_wine(path):
    samples = {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            fields = line.rstrip("\r\n").split("\t")
            if len(fields) == 4:
                figure, program, _run, value = fields
                samples.setdefault((figure, program), []).append(float(value))
    return samples


def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as file:
            for line in file:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    memory = "unknown"
    try:
        with open("/proc/meminfo", encoding="utf-8") as file:
            for line in file:
                if line.startswith("MemTotal:"):
                    memory = f"{int(line.split()[1]) / 1024 / 1024:.1f} GiB"
                    break
    except OSError:
        pass
    return {
        "cores": str(os.cpu_count()),
        "cpu": model,
        "memory": memory,
        "system": f"{platform.system()} {platform.release()}",
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


def us(value):
    if value >= 10000:
        return f"{value / 1000:,.1f} ms"
    if value >= 10:
        return f"{value:,.0f} µs"
    if value >= 1:
        return f"{value:.2f} µs"
    return f"{value * 1000:.1f} ns"


def count(n):
    return {1000: "1k", 10000: "10k", 100000: "100k", 1000000: "1M"}.get(n, str(n))


class Report:
    def __init__(self):
        self.lines = []
        self.missed = []

    def add(self, *lines):
        self.lines.extend(lines)

    def table(self, header, rows):
        self.add("| " + " | ".join(header) + " |", "|" + "---|" * len(header))
        for row in rows:
            self.add("| " + " | ".join(row) + " |")
        self.add("")

    def verdict(self, name, ratio, limit, below=False):
        """'ok' or 'MISSED' for ratio against its limit (below: strictly less than). Ratios are
        judged as shown, to two decimals."""
        ratio = round(ratio, 2)
        ok = ratio < limit if below else ratio <= limit
        if not ok:
            self.missed.append(f"{name}: {ratio:.2f}x, budget {'<' if below else '≤'} {limit}x")
        return "ok" if ok else "**MISSED**"


def median_of(medians, name):
    """The median of benchmark `name`; the report stops when the run has none."""
    if name not in medians:
        raise SystemExit(f"no result for {name}")
    return medians[name]


def host_sections(report, medians):
    get = functools.partial(median_of, medians)

    def against_floor(measured, floor, what, floor_name):
        """Rows of `measured` against `floor` for each shape and size. The 1.5x budget holds for
        placement-shaped files; random keys are reported beside them."""
        rows = []
        for shape in ["placement", "random"]:
            for size in SIZES:
                value = get(f"{measured}/{shape}/{size}")
                base = get(f"{floor}/{shape}/{size}")
                ratio = value / base
                if shape == "placement":
                    verdict = report.verdict(f"{what} of {count(size)} placement-shaped entries vs {floor_name}",
                                             ratio, 1.5)
                    budget = "≤ 1.5x"
                else:
                    verdict, budget = "reported", "—"
                rows.append([f"{shape}, {count(size)} entries", us(value), us(base), f"{ratio:.2f}x", budget,
                             verdict])
        return rows

    report.add("## Settings file: load", "",
               "A fresh table filled from the file (`loadSettings`), CPU time per load, against the floor: "
               "the same file read line by line with the C library (`getline`), each line kept in a string "
               "of its own, nothing parsed. The peer is inih reading the same entries as an INI file, its "
               "callback adding each one to the same kind of table. Placement-shaped files hold what the "
               "program writes (\"br\", \"name\" and \"tl\" lines); random files hold keys and values of "
               "arbitrary bytes, reported beside them without a budget.", "")
    rows = against_floor("load", "readFloor", "load", "the reading floor")
    report.table(["file", "load", "reading floor", "ratio", "budget", ""], rows)

    rows = []
    for size in SIZES:
        load = get(f"load/placement/{size}")
        peer = get(f"inih/placement/{size}")
        ratio = load / peer
        verdict = report.verdict(f"load of {count(size)} placement-shaped entries vs inih", ratio, 1.0, below=True)
        rows.append([f"placement, {count(size)} entries", us(load), us(peer), f"{ratio:.2f}x", "< 1x", verdict])
    report.table(["file", "load", "inih", "ratio", "budget", ""], rows)

    report.add("## Settings file: save", "",
               "`saveSettings` of a table (temporary file, flushed to disk, renamed over the old file), wall "
               "time per save, against its floor: the same bytes, already built, written with one `write`, "
               "flushed with `fsync` and renamed. As for the load, the budget holds for placement-shaped "
               "tables; tables of random keys, where each entry is a key of its own and the walk over a "
               "million separate keys costs more than the disk, are reported beside them.", "")
    rows = against_floor("save", "saveFloor", "save", "its floor")
    report.table(["table", "save", "write floor", "ratio", "budget", ""], rows)

    report.add("## Placement reads", "",
               "The reads of the placement load: for i from 0 to n − 1, `getPoint` of \"tl\" and \"br\" and "
               "`getText` of \"name\" at index i, from a table that also holds other keys before, between "
               "and after them. CPU time for all n placements; the budget asks that they scale linearly.", "")
    reads = {size: get(f"placementReads/{size}") for size in READ_SIZES}
    rows = [[count(size), us(reads[size]), f"{reads[size] * 1000 / size:.0f} ns"] for size in READ_SIZES]
    report.table(["placements", "all reads", "per placement"], rows)
    ratio = reads[100000] / reads[10000]
    verdict = report.verdict("placement reads, 100k vs 10k", ratio, 12)
    report.table(["figure", "measured", "baseline", "ratio", "budget", ""],
                 [["reads of 100k placements", us(reads[100000]), f"10k: {us(reads[10000])}", f"{ratio:.2f}x",
                   "≤ 12x", verdict]])

    report.add("## Reading a point", "",
               "`getPoint` of one value, CPU time per call, beside `getText` of the same value (finding and "
               "copying it without the parse). Invalid values leave the target as it was.", "")
    rows = []
    for case in POINT_CASES:
        point = get(f"getPoint/{case}")
        text = get(f"getText/{case}")
        rows.append([case, us(point), us(text), f"{point / text:.2f}x"])
    report.table(["value", "getPoint", "getText", "ratio"], rows)


def apply_on_open_section(report, medians):
    get = functools.partial(median_of, medians)

    report.add("## Apply on open: per window event", "",
               "What a window event costs once its title is read: whether the window was put back before, the "
               "look-up of its title, and remembering the window. 10,000 events of 2,000 windows (each created, "
               "shown and renamed three times; a quarter titled like a placement, the others browser windows "
               "whose title changes with every event; only the last 100 windows still open), CPU time for all "
               "of them. 1,000 placements, one in ten a name with \"*\" that no title fits, stored on three "
               "monitor sets and for every set, half of them for one of four programs and the rest for any "
               "program, each name twice; the windows titled like one belong to five programs, one written in other "
               "letters and one that no placement names. The "
               "store finds the title in its index of exact names, then tries its patterns in order, each from "
               "its cheap first test, on the current set and then for every set, the window's own program's "
               "first; the baseline walks every placement for each event, applying the same rules of set and "
               "program to each whose name is the title (no title fits a pattern). Both find the same "
               "placement for every event. The store with 10 placements is reported beside them.", "")
    indexed = get("applyOnOpen/index/1000")
    walked = get("applyOnOpen/walk/1000")
    few = get("applyOnOpen/index/10")
    ratio = indexed / walked
    verdict = report.verdict("apply on open's events with 1k placements, store vs walk", ratio, 1.0)
    per_event = lambda value: f"{value * 1000 / 10000:.0f} ns"
    report.table(["figure", "measured", "baseline", "ratio", "budget", ""],
                 [["10,000 events, 1k placements (100 with *, 500 of a program, three sets), store", f"{us(indexed)} ({per_event(indexed)} per event)",
                   f"walk: {us(walked)} ({per_event(walked)} per event)", f"{ratio:.2f}x", "≤ 1x", verdict],
                  ["the same, 10 placements (1 with *), store", f"{us(few)} ({per_event(few)} per event)",
                   f"1k placements: {us(indexed)}", f"{few / indexed:.2f}x", "—", "reported"]])


def desk_section(report, medians):
    get = functools.partial(median_of, medians)

    report.add("## Store all and Apply all: the desk at once", "",
               "What Store all and Apply all cost beside the Win32 calls, for 500 windows against 1,000 "
               "placements: each title looked up, the windows of one title paired with the placements of its "
               "name (the pairing that moves them least in all), and for Store all the placements replaced in place or added. "
               "A fifth of the windows belong to 25 programs, four windows and four placements each; two fifths "
               "have a placement of their own title, the rest none. Apply all as it was before the pairing (the look-up "
               "alone) is the baseline; the same desk in a file of 10,000 placements shows that the pairing works "
               "per name, not over the file. The worst desk, 500 windows of one title against 1,000 placements "
               "of that name, is held to the action's budget: under 0.5 s of CPU.", "")
    paired = get("applyAll/paired/1000")
    first = get("applyAll/firstOnly/1000")
    large = get("applyAll/paired/10000")
    one = get("applyAll/oneTitle/1000")
    store = get("storeAll/1000")
    store_large = get("storeAll/10000")
    store_one = get("storeAll/oneTitle/1000")
    file_ratio = large / paired
    report.table(["figure", "measured", "baseline", "ratio", "budget", ""], [
        ["Apply all, 500 windows, 1k placements", us(paired), f"look-up alone: {us(first)}",
         f"{paired / first:.2f}x", "—", "reported"],
        ["the same, 10k placements in the file", us(large), f"1k: {us(paired)}", f"{file_ratio:.2f}x", "≤ 2x",
         report.verdict("Apply all's pairing, 10k vs 1k placements", file_ratio, 2)],
        ["Store all, 500 windows, 1k placements", us(store), f"Apply all: {us(paired)}", f"{store / paired:.2f}x",
         "—", "reported"],
        ["the same, 10k placements in the file", us(store_large), f"1k: {us(store)}",
         f"{store_large / store:.2f}x", "—", "reported"],
        ["Apply all, 500 windows of one title, 1k placements of it", us(one), "0.5 s", f"{one / 5e5:.2f}x",
         "< 1x", report.verdict("Apply all of one title vs 0.5 s", one / 5e5, 1.0, below=True)],
        ["Store all, the same", us(store_one), "0.5 s", f"{store_one / 5e5:.2f}x", "< 1x",
         report.verdict("Store all of one title vs 0.5 s", store_one / 5e5, 1.0, below=True)],
    ])


def median(values):
    return statistics.median(values) if values else float("nan")


def wine_sections(report, samples):
    report.add("## Under Wine: start-up", "",
               "Tarnwick.exe (with a settings file of 10 placements) and the project's minimal tray program "
               "(a hidden window and one tray icon, built with the same flags) launched alternately, "
               "each from the shell with `wine64`, on a virtual display and a Wine prefix of their own. "
               "Time from launch until the icon shows in Wine's tray (watched from inside Wine), and the "
               "resident memory (VmRSS) of the program's process 2 s after launch. Medians.", "")
    rows = []
    for figure, title, unit in [("icon_ms", "launch until the tray icon shows", "ms"),
                                ("rss_kb", "resident memory 2 s after launch", "kB")]:
        ours = samples.get((figure, "tarnwick"), [])
        base = samples.get((figure, "minimal"), [])
        if not ours or not base:
            raise SystemExit(f"no Wine samples for {figure}")
        ratio = median(ours) / median(base)
        verdict = report.verdict(f"{title} vs the minimal tray program", ratio, 1.2)
        fmt = (lambda v: f"{v:,.0f} ms") if unit == "ms" else (lambda v: f"{v / 1024:,.1f} MiB")
        rows.append([title, fmt(median(ours)), fmt(median(base)), f"{ratio:.2f}x", "≤ 1.2x", verdict,
                     f"{fmt(min(ours))} – {fmt(max(ours))}", f"{fmt(min(base))} – {fmt(max(base))}",
                     str(len(ours))])
    report.table(["figure", "Tarnwick", "minimal tray", "ratio", "budget", "", "Tarnwick's range",
                  "minimal's range", "runs each"], rows)

    report.add("## Under Wine: opening the popup", "",
               "The right click posted to Tarnwick's window as its tray callback (WM_RBUTTONDOWN), timed "
               "until the popup menu window is on screen; with 1,000 placements loaded, and with none as the "
               "baseline. Medians; no budget.", "")
    many = samples.get(("popup_ms", "placements1000"), [])
    none = samples.get(("popup_ms", "none"), [])
    if not many or not none:
        raise SystemExit("no Wine samples for the popup")
    report.table(["figure", "measured", "baseline (no placements)", "ratio", "range", "runs"],
                 [["popup with 1,000 placements", f"{median(many):,.0f} ms", f"{median(none):,.0f} ms",
                   f"{median(many) / median(none):.2f}x", f"{min(many):,.0f} – {max(many):,.0f} ms",
                   str(len(many))]])

    report.add("## Under Wine: Apply all with nothing to move", "",
               "300 windows of another process, each titled like one of 300 placements and standing where it "
               "puts them, and Apply all sent to Tarnwick's window (WM_COMMAND), timed until it is answered. "
               "The floor, measured alternately from the same process, which owns none of the windows: one pass "
               "over every top-level window reading what Apply all's gate needs of each (title, class, both "
               "styles with the show state, owner, rectangle, process). Medians.", "")
    applied = samples.get(("applyall_ms", "applyall300"), [])
    floor = samples.get(("applyall_ms", "floor"), [])
    if not applied or not floor:
        raise SystemExit("no Wine samples for Apply all")
    ratio = median(applied) / median(floor)
    report.table(["figure", "measured", "floor", "ratio", "budget", "", "range", "floor's range", "runs"],
                 [["Apply all, 300 windows in place", f"{median(applied):,.0f} ms", f"{median(floor):,.0f} ms",
                   f"{ratio:.2f}x", "≤ 3x", report.verdict("Apply all of 300 windows in place vs the floor", ratio, 3),
                   f"{min(applied):,.0f} – {max(applied):,.0f} ms", f"{min(floor):,.0f} – {max(floor):,.0f} ms",
                   str(len(applied))]])


def preview_section(report, samples):
    report.add("## Under Wine: the preview of the whole desk", "",
               "Tarnwick with 300 placements, and 300 windows of another program that Apply all would each "
               "move; the popup opened by its tray callback, then, half a second later as a hand would reach the "
               "item, three Up keys posted to it (Exit, Apply on "
               "open, Apply all), timed until the frames show; then one more (Store all), timed until they "
               "are gone. The time counts all three highlights, not only Apply all's. With 2 such windows as "
               "the baseline. Medians; the highlight of Apply all with 300 windows must answer within 50 ms.",
               "")
    rows = []
    for figure, title in [("preview_ms", "frames shown"), ("preview_gone_ms", "frames gone")]:
        many = samples.get((figure, "windows300"), [])
        few = samples.get((figure, "windows2"), [])
        if not many or not few:
            raise SystemExit(f"no Wine samples for {figure}")
        budget, verdict = "—", "reported"
        if figure == "preview_ms":
            budget = "≤ 50 ms"
            verdict = report.verdict("the frames of 300 windows vs 50 ms", median(many) / 50.0, 1.0)
        rows.append([f"{title}, 300 windows", f"{median(many):,.1f} ms", f"2 windows: {median(few):,.1f} ms",
                     f"{median(many) / median(few):.2f}x", budget, verdict,
                     f"{min(many):,.1f} – {max(many):,.1f} ms", str(len(many))])
    report.table(["figure", "measured", "baseline", "ratio", "budget", "", "range", "runs"], rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--host", required=True, help="Google Benchmark JSON output")
    parser.add_argument("--apply", help="Google Benchmark JSON output of apply_on_open_bench")
    parser.add_argument("--desk", help="Google Benchmark JSON output of desk_bench")
    parser.add_argument("--wine", help="samples written by bench/wine/run-wine-bench")
    parser.add_argument("--wine-skipped", default="", help="why the Wine part did not run")
    parser.add_argument("--repetitions", default="?")
    parser.add_argument("--commit", default="unknown", help="the commit measured")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    medians, context = load_medians(args.host)
    info = machine()
    if context.get("date"):
        # When the benchmarks ran, not when this report was written.
        info["date"] = context["date"]
    report = Report()
    report.add("# Performance", "",
               "Written by `scripts/bench`; do not edit by hand. Every ratio divides two medians measured in "
               "the same run, so a busy machine moves both sides alike. The budgets are checked by the same "
               "script, which fails when one is missed.", "",
               "## Machine", "")
    load_average = context.get("load_avg")
    report.table(["", ""], [
        ["commit", args.commit],
        ["date", info["date"]],
        ["cores (nproc)", info["cores"]],
        ["CPU", info["cpu"]],
        ["memory", info["memory"]],
        ["system", info["system"]],
        ["load average at the start", ", ".join(f"{v:.2f}" for v in load_average) if load_average else "—"],
        ["repetitions (host benchmarks)", str(args.repetitions)],
    ])
    host_sections(report, medians)
    if args.apply:
        apply_on_open_section(report, load_medians(args.apply)[0])
    if args.desk:
        desk_section(report, load_medians(args.desk)[0])
    if args.wine:
        wine_samples = load_wine(args.wine)
        wine_sections(report, wine_samples)
        preview_section(report, wine_samples)
    else:
        report.add("## Under Wine", "", f"Not measured in this run: {args.wine_skipped or 'not asked for'}.", "")

    report.add("## Budgets", "")
    if report.missed:
        report.add("Missed:", "")
        report.add(*[f"- {line}" for line in report.missed])
    else:
        report.add("All budgets met.")
    report.add("", "Run it again with `scripts/bench` (`scripts/bench --help` for the options).")

    with open(args.out, "w", encoding="utf-8") as file:
        file.write("\n".join(report.lines) + "\n")
    for line in report.missed:
        print(f"budget missed: {line}", file=sys.stderr)
    return 1 if report.missed else 0


if __name__ == "__main__":
    sys.exit(main())
