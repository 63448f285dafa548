#!/usr/bin/env python3
"""Jitter, balance and rounding noise of corvane-batch's runs, to choose and
check the integration tolerances.

For each program given (a corvane-batch, e.g. one built with another Precise
pair through -DCORVANE_PRECISE_RTOL=... -DCORVANE_PRECISE_ATOL=...) and each
tolerance setting asked for, it makes the measured runs and prints per run:

  J_B, J_xB  the jitter: mean |v(t+1) - 2 v(t) + v(t-1)| / mean v over the
             run's second half, of the bottoms flow B and composition xB
             (from the series file);
  balance    (D + B) / F - 1, D and B averaged over the last minute;
  dx, dF     the largest change of the end compositions (xD, xB; absolute)
             and of the end flows (D, B; relative) when one input moves by
             one unit in the last place, up or down (reflux, power, feed
             composition, flow, temperature and reboiler efficiency);
  evals, s   the state-equation evaluations and the run time of the run.

    scripts/tolerance-pair.py [--tolerance precise] [--runs everyday,design-20]
        [--csv out.csv] LABEL=build/src/app/corvane-batch [LABEL=...]
"""
import argparse
import concurrent.futures
import csv
import json
import math
import os
import subprocess
import sys
import tempfile

EW = ["--system", "ethanol-water", "--mode", "startup"]
RUNS = {
    "everyday": EW + ["--sim-mode", "lab", "--reflux", "2.87", "--reboiler-power", "21.1", "--time", "10"],
    "design-20": EW + ["--sim-mode", "design", "--stages", "20", "--feed-tray", "10", "--reflux", "2.87",
                       "--reboiler-power", "21.1", "--time", "5"],
    "design-50": EW + ["--sim-mode", "design", "--stages", "50", "--feed-tray", "25", "--reflux", "2.87",
                       "--reboiler-power", "21.1", "--time", "25"],
    # The page's start values (reflux 1, 25 kW) on 50 stages.
    "start-values-50": EW + ["--sim-mode", "design", "--stages", "50", "--feed-tray", "25", "--time", "25"],
}
# Inputs moved by one unit in the last place, with the page's start values
# for those a run does not give.
NUDGED = {"--reflux": 1.0, "--reboiler-power": 25.0, "--zf": 0.15, "--feed-flow": 45.0, "--feed-temp": 25.0,
          "--reboiler-eff": 55.0}


def run(batch, args, tolerance, series=False):
    with tempfile.TemporaryDirectory() as d:
        summary, csv_path = os.path.join(d, "s.json"), os.path.join(d, "s.csv")
        cmd = [batch, "--no-files", "--quiet", "--tolerance", tolerance, "--json", summary] + args
        if series:
            cmd += ["--series", csv_path]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        r = json.load(open(summary))["runs"][0]
        if series:
            with open(csv_path, newline="") as f:
                rows = list(csv.reader(f))
            head = rows[0]
            ns = r["stages"]
            col = {name: head.index(name) for name in ("t (s)", "D (mol/s)", "B (mol/s)", "x%d" % ns)}
            r["series"] = {k: [float(row[i]) for row in rows[1:]] for k, i in col.items()}
        return r


def jitter(v):
    half = v[len(v) // 2:]
    if len(half) < 3:
        return math.nan
    d2 = [abs(half[i + 1] - 2 * half[i] + half[i - 1]) for i in range(1, len(half) - 1)]
    return (sum(d2) / len(d2)) / (sum(half) / len(half))


def value_of(args, key):
    return float(args[args.index(key) + 1]) if key in args else NUDGED[key]


def nudged(args, key, direction):
    v = math.nextafter(value_of(args, key), direction * math.inf)
    out = [a for i, a in enumerate(args) if a != key and (i == 0 or args[i - 1] != key)]
    return out + [key, repr(v)]


def measure(batch, name, tolerance, pool):
    args = RUNS[name]
    base = pool.submit(run, batch, args, tolerance, True)
    moved = [pool.submit(run, batch, nudged(args, k, d), tolerance) for k in NUDGED for d in (1, -1)]
    r = base.result()
    s = r["series"]
    last = [i for i, t in enumerate(s["t (s)"]) if t >= s["t (s)"][-1] - 60]
    D = sum(s["D (mol/s)"][i] for i in last) / len(last)
    B = sum(s["B (mol/s)"][i] for i in last) / len(last)
    dx = dF = 0.0
    t_moved = set()
    for m in (f.result() for f in moved):
        dx = max(dx, abs(m["xD"] - r["xD"]), abs(m["xB"] - r["xB"]))
        dF = max(dF, abs(m["D"] / r["D"] - 1), abs(m["B"] / r["B"] - 1))
        t_moved.add(m["t_last"])
    return dict(run=name, tolerance=tolerance, t_last=r["t_last"], t_last_moved="/".join(map(str, sorted(t_moved))),
                J_B=jitter(s["B (mol/s)"]), J_xB=jitter(s["x%d" % r["stages"]]), balance=(D + B) / r["F"] - 1,
                dx=dx, dF=dF, evals=r["rhs_evaluations"], s=r["runtime_s"], xD=r["xD"], xB=r["xB"], B=r["B"],
                stop=r["stop_reason"])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("programs", nargs="+", metavar="LABEL=PROGRAM")
    ap.add_argument("--tolerance", default="precise,specified")
    ap.add_argument("--runs", default=",".join(RUNS))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--csv")
    o = ap.parse_args()
    rows = []
    with concurrent.futures.ThreadPoolExecutor(o.jobs) as pool:
        for program in o.programs:
            label, batch = program.split("=", 1)
            for tolerance in o.tolerance.split(","):
                for name in o.runs.split(","):
                    row = dict(program=label, **measure(batch, name, tolerance, pool))
                    rows.append(row)
                    print("%-10s %-9s %-16s t %5s (moved %s) J_B %.2e J_xB %.2e balance %+.2e dx %.1e dF %.1e "
                          "evals %6d %.3f s" % (label, tolerance, name, row["t_last"], row["t_last_moved"],
                                                row["J_B"], row["J_xB"], row["balance"], row["dx"], row["dF"],
                                                row["evals"], row["s"]), flush=True)
    if o.csv:
        with open(o.csv, "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=list(rows[0]))
            w.writeheader()
            w.writerows(rows)


if __name__ == "__main__":
    sys.exit(main())
