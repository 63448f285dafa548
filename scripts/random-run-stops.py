#!/usr/bin/env python3
"""Random runs of corvane-batch and the early stops among them.

Draws 40 "Transient from Default" and 40 "Start-up" runs (seeded) across both
systems, lab (5 minutes) and design (up to 50 stages, 3 minutes), every input
uniform within the bounds of its simulation mode, runs each with the given
corvane-batch and tabulates the runs that ended before their time: when and
why (the JSON summary's stop_reason and stop_detail when it has them).

    scripts/random-run-stops.py build/src/app/corvane-batch [--seed 19] [--csv runs.csv]
        [--tolerance precise|specified]
"""
import argparse
import csv
import json
import os
import random
import subprocess
import sys
import tempfile

# Bounds of the page by simulation mode and system (lab) or for design.
LAB = {
    "ethanol-water": dict(reflux=(0.5, 4.5), power=(10, 60), zf=(0.1, 0.6), feed=(15, 100)),
    "methanol-isopropanol": dict(reflux=(0.7, 4), power=(13, 36), zf=(0.2, 0.7), feed=(28, 83)),
}
DESIGN = dict(reflux=(0.5, 5), power=(10, 1000), zf=(0.1, 0.8), feed=(40, 1000), stages=(5, 50))


def draw_run(rng, mode):
    system = rng.choice(list(LAB))
    sim = rng.choice(["lab", "design"])
    b = LAB[system] if sim == "lab" else DESIGN
    run = {
        "mode": mode, "system": system, "sim_mode": sim,
        "reflux": round(rng.uniform(*b["reflux"]), 2),
        "power": round(rng.uniform(*b["power"]), 1),
        "zf": round(rng.uniform(*b["zf"]), 3),
        "feed": round(rng.uniform(*b["feed"]), 1),
        "time": 5 if sim == "lab" else 3,
    }
    if sim == "design":
        ns = rng.randint(*b["stages"])
        run["stages"] = ns
        run["feed_tray"] = rng.randint(2, ns - 1)
    return run


def arguments(run, tolerance=None):
    a = ["--tolerance", tolerance] if tolerance else []
    a += ["--no-files", "--quiet", "--mode", run["mode"], "--system", run["system"], "--sim-mode", run["sim_mode"],
         "--reflux", str(run["reflux"]), "--reboiler-power", str(run["power"]), "--zf", str(run["zf"]),
         "--feed-flow", str(run["feed"]), "--time", str(run["time"])]
    if "stages" in run:
        a += ["--stages", str(run["stages"]), "--feed-tray", str(run["feed_tray"])]
    return a


def make(batch, run, tolerance=None):
    with tempfile.TemporaryDirectory() as d:
        summary = os.path.join(d, "s.json")
        p = subprocess.run([batch] + arguments(run, tolerance) + ["--json", summary], capture_output=True, text=True)
        if p.returncode != 0 and not os.path.exists(summary):
            return dict(run, status="refused", t_last="", stop_reason="", stop_detail=p.stderr.strip()[:120])
        s = json.load(open(summary))["runs"][0]
    end = 60.0 * run["time"] - 1
    early = s["t_last"] < end
    return dict(run, status="stopped" if early else "end", t_last=s["t_last"], stop_reason=s.get("stop_reason", ""),
                stop_detail=s.get("stop_detail", ""), warning=s.get("warning", ""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("batch")
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--csv")
    ap.add_argument("--tolerance", help="precise or specified; the program's default when not given")
    o = ap.parse_args()
    rng = random.Random(o.seed)
    runs = [draw_run(rng, "transient-from-default") for _ in range(40)] + [draw_run(rng, "startup") for _ in range(40)]
    rows = []
    for k, run in enumerate(runs):
        rows.append(make(o.batch, run, o.tolerance))
        print(f"\r{k + 1}/{len(runs)}", end="", file=sys.stderr)
    print(file=sys.stderr)
    if o.csv:
        with open(o.csv, "w", newline="") as f:
            w = csv.DictWriter(f, fieldnames=sorted({k for r in rows for k in r}))
            w.writeheader()
            w.writerows(rows)
    for mode in ("transient-from-default", "startup"):
        mine = [r for r in rows if r["mode"] == mode]
        stopped = [r for r in mine if r["status"] == "stopped"]
        print(f"{mode}: {len(mine)} runs, {len(stopped)} stopped early, "
              f"{sum(r['status'] == 'refused' for r in mine)} refused")
        bands = [("t = 0", lambda t: t == 0), ("0 < t <= 10 s", lambda t: 0 < t <= 10),
                 ("10 s < t <= 60 s", lambda t: 10 < t <= 60), ("t > 60 s", lambda t: t > 60)]
        for name, test in bands:
            print(f"  {name:18s} {sum(test(r['t_last']) for r in stopped)}")
        for r in stopped:
            print(f"  {r['system']:21s} {r['sim_mode']:6s} Ns={r.get('stages', 7):<3} R={r['reflux']:<5} "
                  f"Q={r['power']:<6} zF={r['zf']:<6} F={r['feed']:<6} t={r['t_last']:<5} "
                  f"{r['stop_reason']}: {r['stop_detail']}")


if __name__ == "__main__":
    main()
