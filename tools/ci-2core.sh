#!/usr/bin/env bash
# Runs CI as a small machine would: each run takes a fresh clone of this
# repository's current commit into a temporary folder and runs .ci/run there
# pinned to two cores, with ccache off, so every build is cold. Prints the
# wall time of each run and stops at the first one that fails (its log and
# clone are kept). Only committed work is tested.
#
#   tools/ci-2core.sh          # five runs
#   tools/ci-2core.sh 3        # three runs
#   CI2CORE_CPUS=2,3 tools/ci-2core.sh   # other cores
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
cpus="${CI2CORE_CPUS:-0,1}"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [runs]   (runs: a whole number, at least 1)" >&2
  exit 2
fi
command -v taskset >/dev/null || { echo "ci-2core: taskset is missing (package util-linux)" >&2; exit 2; }

commit="$(git -C "$here" rev-parse HEAD)"
work="$(mktemp -d "${TMPDIR:-/tmp}/brawler-ci2core.XXXXXX")"
echo "ci-2core: $runs run(s) of .ci/run on cores $cpus, commit ${commit:0:12}, in $work"

total=0
for ((i = 1; i <= runs; ++i)); do
  clone="$work/run$i"
  log="$work/run$i.log"
  git clone -q --no-hardlinks "$here" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  start=$(date +%s)
  status=0
  (cd "$clone" && CI=true CCACHE_DISABLE=1 taskset -c "$cpus" bash .ci/run </dev/null >"$log" 2>&1) || status=$?
  secs=$(( $(date +%s) - start ))
  total=$((total + secs))
  printf 'run %d: %dm%02ds  %s\n' "$i" $((secs / 60)) $((secs % 60)) "$([ $status -eq 0 ] && echo green || echo "RED (exit $status)")"
  if [ $status -ne 0 ]; then
    echo "ci-2core: run $i failed; last lines of $log:" >&2
    tail -n 40 "$log" >&2
    echo "ci-2core: the clone and the logs stay in $work" >&2
    exit 1
  fi
  rm -rf "$clone"
done
printf 'ci-2core: %d green run(s), %dm%02ds in all\n' "$runs" $((total / 60)) $((total % 60))
rm -rf "$work"
