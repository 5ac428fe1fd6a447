#!/usr/bin/env bash
# A render farm on this machine: Debian's Slurm scheduler (slurmctld and one
# slurmd, this host as controller and sole node) and its munge, started for
# one test from a scratch folder with their own key, socket, config, state,
# logs and pid files, in a network namespace of their own, where the only
# address is loopback. They are stopped by their pids when the test ends.
#
#   slurm_test.sh slices|resume|claim VORTELLE LOG_PLUGIN
#
# slices  a 48-frame loop as an 8-task array with --slice $SLURM_ARRAY_TASK_ID/8
# resume  one task killed mid-run (SIGKILL), the array resubmitted with
#         --skip-existing: the frames that were whole are left as they were
# claim   two tasks with --claim on one folder and no slices: every frame is
#         rendered once (LOG_PLUGIN logs each render)
# In each, every frame equals a one-machine render byte for byte.
#
# Exits 77 (skipped, with the reason) when not root or Slurm is missing.
set -euo pipefail

scenario=$1 vortelle=$2 log_plugin=$3
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "Slurm's daemons run as root here; run the tests as root (CI does)"
for program in munged slurmctld slurmd sbatch squeue sinfo scontrol scancel unshare ip; do
  command -v "$program" >/dev/null || skip "$program is missing: scripts/setup installs slurm-wlm, munge and iproute2"
done

# Into a network namespace of our own first: the daemons listen on every
# address they have, which there is the loopback interface alone. It is
# given a documentation address (192.0.2.1) besides 127.0.0.1, without
# which the daemons' address lookups (AI_ADDRCONFIG) find no address at all.
if [ -z "${VORTELLE_SLURM_NETNS:-}" ]; then
  unshare --net true 2>/dev/null || skip "no network namespace can be made here (unshare --net)"
  VORTELLE_SLURM_NETNS=1 exec unshare --net bash "$0" "$@"
fi
ip link set lo up
ip addr add 192.0.2.1/32 dev lo

scratch=$(mktemp -d /tmp/vortelle-slurm-XXXXXX)
# stop PIDFILE...: SIGTERM to each daemon, then up to 10 s for them to end,
# then SIGKILL.
stop() {
  local pids=() pid alive
  for file in "$@"; do [ -s "$file" ] && pids+=("$(cat "$file")"); done
  [ ${#pids[@]} -gt 0 ] || return 0
  kill "${pids[@]}" 2>/dev/null || true
  for _ in $(seq 100); do
    alive=false
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=true; done
    [ "$alive" = true ] || return 0
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
finish() {
  local status=$?
  # Tasks outlive slurmd: after a failure, those still running are
  # cancelled first.
  if [ -s "$scratch/slurmctld.pid" ] && [ -n "$(timeout 10 squeue -h -o %A 2>/dev/null)" ]; then
    timeout 10 scancel --full --signal=KILL $(timeout 10 squeue -h -o %A) 2>/dev/null || true
    for _ in $(seq 50); do [ -z "$(timeout 10 squeue -h -o %A 2>/dev/null)" ] && break; sleep 0.1; done
  fi
  stop "$scratch/slurmd.pid" "$scratch/slurmctld.pid" "$scratch/munge/munged.pid"
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$scratch"/slurmctld.log "$scratch"/slurmd.log "$scratch"/task_*.log; do
      [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }
    done
  fi
  [ -n "${VORTELLE_SLURM_KEEP:-}" ] || rm -rf "$scratch"
}
trap finish EXIT

# munge: its own key and socket.
mkdir -m 700 "$scratch/munge"
head -c 1024 /dev/urandom > "$scratch/munge/munge.key"
chmod 400 "$scratch/munge/munge.key"
munged --force --key-file="$scratch/munge/munge.key" --socket="$scratch/munge/socket" \
  --pid-file="$scratch/munge/munged.pid" --log-file="$scratch/munge/munged.log" --seed-file="$scratch/munge/seed"

host=$(hostname -s)
cpus=8
mkdir "$scratch/state" "$scratch/spool"
cat > "$scratch/slurm.conf" <<CONF
ClusterName=vortelle
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=6817
SlurmdPort=6818
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$scratch/munge/socket
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SwitchType=switch/none
KillWait=5
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=farm Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$scratch/slurm.conf
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"

# The node idle: ready for jobs.
waited=0
until [ "$(sinfo -h -o %t 2>/dev/null)" = idle ]; do
  [ "$waited" -lt 300 ] || fail "the node was not idle after 30 s: $(sinfo -h -o '%t %E' 2>&1)"
  sleep 0.1
  waited=$((waited + 1))
done

frames=48
size=(--width 64 --height 36)
# A one-machine render to compare with.
reference() {  # reference FOLDER [OPTION...]
  local folder=$1
  shift
  "$vortelle" loop --frames "$frames" "${size[@]}" --quiet "$@" -o "$folder/f_####.png"
}

# submit TASKS OPTIONS: an array job of vortelle loops into $scratch/out,
# OPTIONS being shell text read when a task runs; prints the job's id.
submit() {
  {
    echo '#!/bin/sh'
    printf 'exec'
    printf ' %q' "$vortelle" loop --frames "$frames" "${size[@]}" --quiet -o "$scratch/out/f_####.png"
    echo " $2"
  } > "$scratch/task.sh"
  sbatch --parsable --array="0-$(($1 - 1))" --cpus-per-task=1 --output="$scratch/task_%a.log" --export=ALL \
    "$scratch/task.sh"
}

# wait_for_job ID: until no task of it is queued or running (2 minutes at most).
wait_for_job() {
  local waited=0
  while squeue -h -j "$1" 2>/dev/null | grep -q .; do
    [ "$waited" -lt 1200 ] || fail "job $1 still running after 2 minutes"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# expect_states ID STATE...: the job's tasks ended so, in the order of their
# numbers.
expect_states() {
  local job=$1
  shift
  local states
  states=$(scontrol -o show job "$job" | sort -t= -k1,1 | grep -o 'ArrayTaskId=[0-9]* .*JobState=[A-Z_]*' |
           sed -E 's/ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+)/\1 \2/' | sort -n | cut -d' ' -f2 | tr '\n' ' ')
  [ "$states" = "$* " ] || fail "job $job's tasks ended $states, not $*"
}

# same_frames FOLDER: every file in the farm's folder, and nothing else (no
# temporary file, no claim), is FOLDER's, byte for byte.
same_frames() {
  diff <(cd "$1" && ls -A) <(cd "$scratch/out" && ls -A) >&2 || fail "the farm wrote other files than one machine"
  for file in "$1"/*; do
    cmp "$file" "$scratch/out/${file##*/}" >&2 || fail "${file##*/} differs from one machine's"
  done
}

repeat() { for _ in $(seq "$1"); do printf '%s ' "$2"; done; }

mkdir "$scratch/one" "$scratch/out"
case $scenario in
  slices)
    reference "$scratch/one"
    job=$(submit 8 '--slice "$SLURM_ARRAY_TASK_ID/8"')
    wait_for_job "$job"
    expect_states "$job" $(repeat 8 COMPLETED)
    same_frames "$scratch/one"
    ;;
  resume)
    # Frames big enough, painted on one thread, for task 3 to be killed
    # between its first frame and its last.
    size=(--width 1920 --height 1080)
    reference "$scratch/one"
    job=$(submit 8 '--slice "$SLURM_ARRAY_TASK_ID/8" --jobs 1 --threads 1')
    waited=0
    until [ -s "$scratch/out/f_0018.png" ]; do
      [ "$waited" -lt 1200 ] || fail "task 3 wrote no frame in 2 minutes"
      sleep 0.01
      waited=$((waited + 1))
    done
    scancel --full --signal=KILL "${job}_3"
    wait_for_job "$job"
    expect_states "$job" COMPLETED COMPLETED COMPLETED CANCELLED $(repeat 4 COMPLETED)
    [ ! -s "$scratch/out/f_0023.png" ] || fail "task 3 finished before it was killed: nothing to resume"
    # The frames there, whole, stay as they are: the same files.
    before=$(cd "$scratch/out" && find . -name 'f_*' -size +0 -printf '%p %i\n' | sort)
    again=$(submit 8 '--slice "$SLURM_ARRAY_TASK_ID/8" --jobs 1 --threads 1 --skip-existing')
    wait_for_job "$again"
    expect_states "$again" $(repeat 8 COMPLETED)
    same_frames "$scratch/one"
    kept=$(cd "$scratch/out" && find . -name 'f_*' -printf '%p %i\n' | sort | join - <(echo "$before") | awk '$2 == $3' | wc -l)
    [ "$kept" -eq "$(echo "$before" | wc -l)" ] || fail "--skip-existing rewrote frames that were whole"
    echo "task 3 was killed with $(echo "$before" | grep -c 'f_00\(1[89]\|2[0-3]\)') of its 6 frames written"
    ;;
  claim)
    # Two tasks, no slices: they split the loop by claiming its frames.
    FAKE_RENDER_LOG="$scratch/one.log" reference "$scratch/one" --plugin "$log_plugin"
    export FAKE_RENDER_LOG=$scratch/farm.log
    job=$(submit 2 "--claim --jobs 2 --plugin $(printf %q "$log_plugin")")
    wait_for_job "$job"
    expect_states "$job" COMPLETED COMPLETED
    same_frames "$scratch/one"
    [ "$(wc -l < "$scratch/farm.log")" -eq "$frames" ] || fail "$(wc -l < "$scratch/farm.log") renders of $frames frames"
    diff <(sort "$scratch/one.log") <(sort "$scratch/farm.log") >&2 || fail "the farm rendered other frames than one machine"
    ;;
  *) fail "unknown scenario $scenario" ;;
esac
echo "$scenario: passed"
