#!/usr/bin/env bash
# The Slurm recipe of docs/clusters.md on a real single-node Slurm: munged,
# slurmctld and slurmd started here on 127.0.0.1, with their state, spool,
# logs, key and configuration in a folder of this test's own and ports of
# their own. The page's marked blocks run as they stand for a 40-point study:
# the job script's array of eight tasks with the merge job after it, whose
# table must equal corvane-batch --study's on one machine in every column but
# runtime_s, with the study folder written; then, in a fresh folder, the same
# with task 3 failing, whose merge job must be cancelled, and the page's
# re-run of that shard, which completes the table. Every daemon started is
# stopped by its process id, also on failure.
#
#   slurm_study.sh DOCS_PAGE CORVANE_BATCH
#
# Exit status 77 (a skip, with its reason) where the packages are missing or
# the daemons cannot start; 1 on a fault of the recipe or the program.
set -euo pipefail

page=$(readlink -f "$1")
batch=$(readlink -f "$2")
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

for command in munged slurmctld slurmd sbatch squeue scontrol scancel sinfo python3; do
  command -v "$command" >/dev/null ||
    skip "$command is not installed (scripts/install-deps.sh installs Debian's munge and slurm-wlm)"
done
[ "$(id -u)" -eq 0 ] || skip "slurmd starts jobs only when run as root; the test is not"
[ -f "$page" ] || fail "no page $page"
[ -x "$batch" ] || fail "no program $batch"

root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-slurm.XXXXXX")
daemons=()  # "name pid" of every daemon started, in the order started

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The last lines of the daemons' logs and of the jobs' ones.
show_logs() {
  local log
  for log in "$root"/log/*.log "$root"/*/shard_*.log "$root"/*/merge.log; do
    [ -s "$log" ] && { echo "--- ${log#"$root"/}"; tail -n 15 "$log"; }
  done
  return 0
}

# A daemon that did not come up: the test is skipped with its log.
not_started() {
  show_logs
  skip "$1 did not start here (its log above)"
}

# The job steps of this test's Slurm still running: slurmd starts a step's
# slurmstepd detached from itself, and a step ends a moment after its job
# has left the queue. A step of this test's holds its node's log open.
job_steps() {
  local proc comm fd
  for proc in /proc/[0-9]*; do
    read -r comm 2>/dev/null <"$proc/comm" || continue
    [ "$comm" = slurmstepd ] || continue
    for fd in "$proc"/fd/*; do
      [ "$fd" -ef "$root/log/slurmd.log" ] && { echo "${proc#/proc/}"; break; }
    done
  done
  return 0
}
no_job_steps() { [ -z "$(job_steps)" ]; }

stop_daemons() {
  local status=$?
  trap - EXIT INT TERM HUP PIPE
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || show_logs
  if [ ${#daemons[@]} -eq 3 ]; then
    # Jobs left by a failure part way are cancelled, and the steps given
    # time to end, before their node stops.
    scancel --quiet --user="$(id -un)" 2>/dev/null || true
    wait_for 10 no_job_steps || echo "job steps still running after 10 s: pids $(job_steps)"
  fi
  local k entry pid
  for ((k = ${#daemons[@]} - 1; k >= 0; k--)); do
    entry=${daemons[k]}
    pid=${entry#* }
    kill -TERM "$pid" 2>/dev/null || continue
    wait_for 10 sh -c "! kill -0 $pid" || { echo "${entry% *} (pid $pid) did not stop within 10 s; killed"; kill -KILL "$pid" 2>/dev/null || true; }
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$root"
  exit "$status"
}
trap stop_daemons EXIT
trap 'exit 1' INT TERM HUP PIPE

# A marked block of the page: the indented lines after its marker comment,
# without their indentation.
page_block() {
  awk -v marker="<!-- $1 -->" '
    $0 == marker { found = 1; next }
    !found { next }
    /^    / { printf "%s", blanks; blanks = ""; sub(/^    /, ""); print; started = 1; next }
    /^$/ { if (started) blanks = blanks "\n"; next }
    { exit }
  ' "$page"
}

# --- The daemons, in a folder of their own ------------------------------
mkdir -p "$root"/{munge,key,state,spool,log,bin}
chmod 755 "$root" "$root/munge"  # the socket's folder open to every user, the key's not
chmod 700 "$root/key"
head -c 1024 /dev/urandom >"$root/key/munge.key"
chmod 400 "$root/key/munge.key"
socket=$root/munge/munge.socket

munged --foreground --force --socket="$socket" --key-file="$root/key/munge.key" \
  --log-file="$root/log/munged.log" --pid-file="$root/munge/munged.pid" --seed-file="$root/munge/munged.seed" \
  >"$root/log/munged.out" 2>&1 &
daemons+=("munged $!")
wait_for 10 test -S "$socket" || not_started munged

read -r ctld_port node_port < <(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held: s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in held))')
host=$(hostname -s)
user=$(id -un)
cpus=$(nproc)
[ "$cpus" -ge 4 ] || cpus=4  # the job script asks four per task; config_overrides lets the node offer them
cat >"$root/slurm.conf" <<EOF
ClusterName=corvane-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$root/state
SlurmdSpoolDir=$root/spool
SlurmctldPidFile=$root/slurmctld.pid
SlurmdPidFile=$root/slurmd.pid
SlurmctldLogFile=$root/log/slurmctld.log
SlurmdLogFile=$root/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
# A job starts as soon as CPUs are free rather than at the scheduler's next
# round seconds later: the test's jobs take a moment each.
SchedulerParameters=batch_sched_delay=0,sched_min_interval=0
NodeName=corvane-node NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus State=UNKNOWN
PartitionName=corvane Nodes=corvane-node Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$root/slurm.conf

slurmctld -D -i >"$root/log/slurmctld.out" 2>&1 &
daemons+=("slurmctld $!")
wait_for 20 sh -c 'scontrol ping | grep -q UP' || not_started slurmctld
slurmd -D -N corvane-node >"$root/log/slurmd.out" 2>&1 &
daemons+=("slurmd $!")
wait_for 30 sh -c 'sinfo -h -n corvane-node -o %t | grep -qx idle' || not_started slurmd
echo "Slurm up on 127.0.0.1: slurmctld port $ctld_port, slurmd port $node_port, a node of $cpus CPUs"

# --- The recipe, as the page gives it -----------------------------------
# The program from PATH through a link, as a node finds an installed one;
# the file-saving module is beside the file the link points to.
ln -s "$batch" "$root/bin/corvane-batch"
export PATH=$root/bin:$PATH

page_block "the cluster test runs this block as study.sbatch" >"$root/study.sbatch"
page_block "the cluster test runs this block in the study's folder" >"$root/submit.sh"
page_block "the cluster test runs this block after task 3 failed" >"$root/rerun.sh"
grep -q -- '--array=1-8' "$root/study.sbatch" || fail "the page's job script is not an array of eight tasks"
grep -q -- '--dependency=afterok:' "$root/submit.sh" || fail "the page's submission has no dependent merge job"
grep -q -- '--array=3 ' "$root/rerun.sh" || fail "the page's re-run is not of task 3"

# A folder of its own for a study: the study file and the job script.
# Forty points: eight reflux ratios by five reboiler powers, five minutes each.
study_folder() {
  mkdir "$root/$1"
  echo '{"base": {"time": 5, "name": "cluster"},
 "sweep": {"reflux": {"from": 1, "to": 4.5, "steps": 8}, "reboiler-power": [20, 22.5, 25, 27.5, 30]}}' \
    >"$root/$1/reflux.json"
  cp "$root/study.sbatch" "$root/$1/"
}

# Runs a block of the page in the current folder and waits for its jobs.
submit() {
  sh -eu "$root/$1" >>submitted.txt
  wait_for 50 sh -c '[ -z "$(squeue -h -o %i)" ]' || { squeue; fail "the jobs of $1 did not end within 50 s"; }
}

# Every column but the last, runtime_s (a number: no comma in it).
without_runtimes() { sed 's/,[^,]*$//' "$1"; }

# The merge's table and study folder, and the table equal to one machine's.
check_merged() {
  for k in $(seq 8); do
    [ -f "part_$k.csv" ] || fail "$1: task $k wrote no part: $(cat "shard_$k.log" 2>/dev/null)"
  done
  [ -f reflux.csv ] || fail "$1: the merge job wrote no table: $(cat merge.log 2>/dev/null)"
  [ ! -s merge.log ] || fail "$1: the merge job said: $(cat merge.log)"
  [ -f Results/Study_cluster/Study_cluster.csv ] && [ -s Results/Study_cluster/Study_cluster.png ] ||
    fail "$1: the merge wrote no study folder with its table and figure"
  cmp -s reflux.csv Results/Study_cluster/Study_cluster.csv || fail "$1: the study folder's table is not the merged table"
  [ "$(head -n 1 reflux.csv | sed 's/.*,//')" = runtime_s ] || fail "$1: the table's last column is not runtime_s"
  [ "$(wc -l <reflux.csv)" -eq 41 ] || fail "$1: the merged table has $(wc -l <reflux.csv) lines, not a header and 40 rows"
  if ! diff <(without_runtimes "$root/one-machine.csv") <(without_runtimes reflux.csv) >table.diff; then
    head -n 20 table.diff
    fail "$1: the merged table differs from the one-machine table"
  fi
}

now() { date +%s.%N; }

# The same study on one machine.
study_folder one-machine
cd "$root/one-machine"
one_started=$(now)
corvane-batch --study reflux.json --no-files --quiet --table "$root/one-machine.csv"
one_ended=$(now)

# The array and the merge after it.
study_folder run
cd "$root/run"
started=$(now)
submit submit.sh
ended=$(now)
check_merged "the array and its merge"

# Task 3 fails (a folder where its part goes): its merge job is cancelled
# rather than left waiting, and nothing is merged. Shard 3 run again alone,
# with the merge after it, completes the table.
study_folder failed-task
cd "$root/failed-task"
mkdir part_3.csv
submit submit.sh
merge_job=$(awk '/^Submitted batch job/ { print $4 }' submitted.txt)
[ -n "$merge_job" ] || fail "the merge job's number is not in sbatch's output: $(cat submitted.txt)"
scontrol show job "$merge_job" | grep -q 'JobState=CANCELLED' ||
  fail "the merge job after a failed task is not cancelled: $(scontrol show job "$merge_job")"
grep -q 'part_3.csv" is a folder' shard_3.log || fail "task 3's log does not say why it failed: $(cat shard_3.log)"
[ ! -e reflux.csv ] || fail "a table was merged after a failed task"
rmdir part_3.csv
submit rerun.sh
check_merged "shard 3 run again"

awk -v s="$started" -v e="$ended" -v os="$one_started" -v oe="$one_ended" 'BEGIN {
  printf "The 40-point study on Slurm, 8 array tasks and the merge job: %.1f s from submission to the merged table; on one machine (--jobs one per core): %.2f s\n", e - s, oe - os }'
