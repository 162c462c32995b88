#!/usr/bin/env bash
# Fuzzing trial: builds the libFuzzer targets (the fuzz preset: clang with
# ASan and UBSan, in build-fuzz) and runs each from the seed corpus of
# tests/trials/fuzz/corpus, for a time or a number of executions. Prints the
# executions per target; exits 1 on a crash, hang (10 s) or leak, keeping the
# input that caused it in the folder it names; 77 when clang or libFuzzer is
# missing.
#
#   fuzz.sh [--seconds S | --runs N] [--no-build] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
seconds=3
runs=""
build=1
targets=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(leitura balanca aplipack zpl sql ini)

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "fuzz: clang or libFuzzer is missing (scripts/bootstrap installs them): skipped"
  exit 77
fi
if ((build)); then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake --preset fuzz >/dev/null
  echo "fuzz: building the fuzz targets in build-fuzz"
  cmake --build --preset fuzz -j2
fi

work="$(mktemp -d /tmp/quorvant-fuzz.XXXXXX)"
failed=0
for t in "${targets[@]}"; do
  bin="$root/build-fuzz/bin/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz: $bin is not built (run without --no-build)"
    exit 77
  fi
  mkdir -p "$work/$t/corpus" "$work/$t/crash"
  limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  set +e
  # Leaks are checked at exit; the Qt application object stays for the
  # process's life.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$t/crash/" "$work/$t/corpus" "$root/tests/trials/fuzz/corpus/$t" \
    >"$work/$t/log" 2>&1
  rc=$?
  set -e
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t/log" | grep -o '[0-9]*$' || echo 0)"
  if [ "$rc" -ne 0 ]; then
    failed=1
    echo "fuzz $t: FAILED after $execs executions (exit $rc); input and log in $work/$t"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$work/$t/log" | head -8 || true
  else
    echo "fuzz $t: $execs executions, no crash, hang or leak"
  fi
done
if ((failed)); then
  exit 1
fi
rm -rf "$work"
