#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz (clang, AddressSanitizer, UBSan) and runs each
# for the given number of seconds, one after the other, at the lowest priority. Inputs found
# accumulate in build-fuzz/corpus/<target>; a crash or violated property leaves its input in
# build-fuzz/artifacts and makes the script fail.
#   tools/fuzz.sh SECONDS [TARGET...]     (default: every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_lookup_key fuzz_load_settings fuzz_board_config)

# Absolute paths: the targets change into a scratch directory of their own.
root="$(pwd)"
build="$root/build-fuzz"
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
instrument+=" -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHWMON_FUZZ=ON -DHWMON_BUILD_UI=OFF -DHWMON_BUILD_BENCH=OFF -DHWMON_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$instrument" >/dev/null
nice -n 19 cmake --build "$build" --target "${targets[@]}"

# Inputs past the 4 KiB read buffer matter for the lookup; the settings files hold a few
# hundred bytes, so longer inputs only slow the other targets down.
max_len() { [ "$1" = fuzz_lookup_key ] && echo 10000 || echo 4096; }

mkdir -p "$build/artifacts" "$build/logs"
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/logs/$target.log"
  status=0
  ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    nice -n 19 "$build/tests/fuzz/$target" "$corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -dict="$root/tests/fuzz/keys.dict" \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1 ||
    status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "$target: ${runs:-?} executions in ${seconds} s, exit status $status (log: $log)"
  if [ "$status" != 0 ]; then
    failed=1
    grep -E 'ERROR|property violated|Test unit written' "$log" | head -n 5 || true
  fi
done
exit "$failed"
