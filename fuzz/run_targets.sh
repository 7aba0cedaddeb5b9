#!/usr/bin/env bash
# run_targets.sh FUZZ_DIR SECONDS PARALLEL [TARGET...]: runs each fuzz target built in FUZZ_DIR
# (all of them when none is named) for SECONDS on its corpus, at most PARALLEL at once, and
# prints the executions each reached. A finding (a crash, a failed check, a leak, a timeout,
# memory past the limit) fails the run and prints the target's report, the input that caused it
# as a hex dump, and the command that replays it.
set -uo pipefail

if [ $# -lt 3 ]; then
  echo "usage: run_targets.sh FUZZ_DIR SECONDS PARALLEL [TARGET...]" >&2
  exit 2
fi
cd "$1" || exit 2
seconds=$2
parallel=$3
shift 3
if [ $# -gt 0 ]; then targets=("$@"); else read -ra targets <targets.txt; fi

./fuzz_seeds corpus || exit 1
mkdir -p artifacts logs

run() {
  local target=$1
  ./fuzz_"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix=artifacts/"$target"- -print_final_stats=1 corpus/"$target" \
    >logs/"$target".log 2>&1
  echo $? >logs/"$target".status
}

echo "Fuzzing ${#targets[@]} targets for $seconds s each, $parallel at a time (logs in $PWD/logs)"
for target in "${targets[@]}"; do
  if [ ! -x ./fuzz_"$target" ]; then
    echo "no fuzz target fuzz_$target in $PWD" >&2
    exit 2
  fi
  rm -f logs/"$target".status
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  run "$target" &
done
wait

failed=()
for target in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' logs/"$target".log)
  status=$(cat logs/"$target".status 2>/dev/null || echo "none")
  if [ "$status" = 0 ]; then
    printf '  fuzz_%-20s %12s executions\n' "$target" "${runs:-?}"
    continue
  fi
  failed+=("$target")
  echo
  echo "== FINDING in fuzz_$target (exit status $status); its report:"
  # The progress lines say nothing about the finding; the rest is the sanitizer's report.
  grep -v -E '^#[0-9]+' logs/"$target".log | tail -n 80
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' logs/"$target".log | tail -n 1)
  if [ -n "$artifact" ] && [ -f "$artifact" ]; then
    echo "-- the input, $(stat -c %s "$artifact") bytes (at most 1024 shown): $PWD/$artifact"
    od -A x -t x1z -v "$artifact" | head -n 64
    echo "-- replay: $PWD/fuzz_$target $PWD/$artifact"
  else
    echo "-- no input was saved; the whole log: $PWD/logs/$target.log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "Fuzz findings in: ${failed[*]}"
  exit 1
fi
