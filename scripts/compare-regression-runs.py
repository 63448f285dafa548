#!/usr/bin/env python3
"""Per-case differences of a recorded regression table against the fixture.

    build/tests/record-regression-runs tests/runs/regression_runs.csv > new.csv
    scripts/compare-regression-runs.py tests/runs/regression_runs.csv new.csv

Each result is held to what the regression test holds it to: the stated
tolerance or twice the fixture's rounding noise, whichever is more. The
last column is the share of that tolerance the difference uses (over 1 fails).
"""
import csv
import sys

STATED = {  # quantity: (absolute or relative, tolerance)
    'xD': ('abs', 1e-3),
    'xB': ('abs', 1e-3),
    'D': ('rel', 5e-3),
    'B': ('rel', 5e-3),
    'evaluations': ('rel', 0.05),
}
EXACT = ('t_last', 'outputs', 'warning', 'stop_reason')


def read(path):
    with open(path, newline='') as f:
        return {row['id']: row for row in csv.DictReader(f)}


def main(fixture_path, recorded_path):
    fixture, recorded = read(fixture_path), read(recorded_path)
    largest = {q: 0.0 for q in STATED}
    failures = 0
    print(f"{'case':34s} {'quantity':11s} {'fixture':>14s} {'recorded':>14s} {'diff':>10s} {'tolerance':>10s} {'used':>6s}")
    for case, want in fixture.items():
        got = recorded.get(case)
        if got is None:
            print(f"{case:34s} missing from {recorded_path}")
            failures += 1
            continue
        for q in EXACT:
            if want[q] != got[q]:
                print(f"{case:34s} {q:11s} {want[q]:>14s} {got[q]:>14s} differs")
                failures += 1
        for q, (kind, stated) in STATED.items():
            a, b = float(want[q]), float(got[q])
            tolerance = max(stated * abs(a) if kind == 'rel' else stated, 2.0 * float(want[q + '_noise']))
            diff = abs(a - b)
            used = diff / tolerance if tolerance > 0 else (0.0 if diff == 0 else float('inf'))
            largest[q] = max(largest[q], used)
            failures += used > 1
            print(f"{case:34s} {q:11s} {a:14.8g} {b:14.8g} {diff:10.3g} {tolerance:10.3g} {used:6.2f}")
    print("largest share of the tolerance used: " + ", ".join(f"{q} {v:.2f}" for q, v in largest.items()))
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
