#!/usr/bin/env bash
# Records what the batch program gives for a fixed set of command lines, so
# that two builds can be compared with `diff -r` (a refactor changes none of
# it): per command line its standard output and error, exit status, JSON
# summary and series file, the names of the files it saved and the bytes of
# its figures (MD5). Timings are blanked: the runtime lines, the summary's
# runtimes.
#
#   scripts/record-batch-outputs.sh BATCH_PROGRAM OUT_DIR
#   diff -r OLD_DIR NEW_DIR
set -euo pipefail
batch=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
i=0

record() {
  i=$((i + 1))
  local d
  d=$out/$(printf 'c%02d' $i)
  mkdir -p "$d/base"
  printf '%s\n' "$*" > "$d/command"
  (cd "$d" && { "$batch" --base base --json summary.json --series series.csv "$@" > stdout 2> stderr; echo $? > status; })
  sed -E -i 's/^Time: [0-9.]+s$/Time: X/; s/Runtime \(s\) +[0-9.e+-]+/Runtime (s) X/; s/Runtime: [0-9]+s/Runtime: Xs/' \
    "$d/stdout" "$d/stderr"
  if [ -f "$d/summary.json" ]; then
    python3 - "$d/summary.json" <<'PY'
import json, sys
def blank(o):
    if isinstance(o, dict):
        return {k: ("X" if k in ("runtime", "runtime_s") else blank(v)) for k, v in o.items()}
    if isinstance(o, list):
        return [blank(v) for v in o]
    return o
path = sys.argv[1]
with open(path) as f:
    summary = json.load(f)
with open(path, "w") as f:
    json.dump(blank(summary), f, indent=1, sort_keys=True)
PY
  fi
  (cd "$d" && find base -type f | sort > files)
  find "$d/base" -iname '*.png' | sort | while read -r f; do md5sum < "$f"; done > "$d/figures.md5"
  find "$d/base" -name '*Series.csv' -exec cp {} "$d/" \;
  rm -rf "$d/base"
}

record --no-files
record --quiet
record --no-files --system methanol-isopropanol
record --no-files --stages 20 --sim-mode design
record --no-files --stages 50 --sim-mode design --quiet
record --no-files --mode transient-from-default --time 3
record --no-files --intervene-at 120 --after-reflux 4 --after-reboiler-power 25 --time 5
record --no-files --tolerance specified --time 4
record --no-files --feed-flow 80 --zf 0.3 --feed-temp 60 --reflux 1.5 --reboiler-power 40 --reboiler-eff 58 --time 6
record --no-files --model closed-loop --time 4
record --no-files --model closed-loop --top distillate-flow --distillate-flow 0.05 \
  --events "60 distillate-flow 0.06; 120 drum set-point 3" --time 4
record --no-files --step-test reflux --step-size 0.5 --response xD --time 5
record --no-files --feed-tray 9
record --no-files --reflux 99
record --no-files --system methanol-isopropanol --sim-mode design --stages 12 --feed-tray 6 --time 8 \
  --intervene-at 200 --after-zf 0.4
record --no-files --reboiler-power 60 --reflux 0.5 --time 10
echo "$i command lines recorded in $out"
