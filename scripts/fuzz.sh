#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each in turn for SECONDS
# seconds (not part of CI, whose tests only run each target once over its
# seeds). Seeds come from the statements of the sources and tests, the seeds
# in fuzz/seeds and PDFs the PDF writer makes.
# Inputs that crash land in $VELTA_FUZZ_BUILD_DIR/crashes/TARGET/.
#   scripts/fuzz.sh SECONDS [TARGET ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VELTA_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${1:?uso: scripts/fuzz.sh SEGUNDOS [ALVO ...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_translator fuzz_formats fuzz_pdf_join)

# The fuzzers need clang and its libFuzzer runtime, which the build itself does not.
"$here/scripts/install-deps.sh"
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTA_FUZZ=ON -DVELTA_BUILD_TESTS=OFF >/dev/null
nice -n 19 cmake --build "$build" -j2 --target "${targets[@]}" fuzz_pdf_seeds

# Seeds: every SQL text literal of the sources and tests, one per file.
seed_statements() {
  local out=$1 n=0
  mkdir -p "$out"
  grep -rhoE '"(SELECT|select|INSERT|insert|UPDATE|update|DELETE|delete|BEGIN|WITH)[^"]*"' \
      "$here"/session "$here"/lookup "$here"/payables "$here"/errors "$here"/apps "$here"/tests "$here"/bench 2>/dev/null |
    sed -e 's/^"//' -e 's/"$//' -e 's/\\"/"/g' | sort -u |
    while IFS= read -r statement; do
      n=$((n + 1))
      printf '%s' "$statement" >"$out/stmt$n"
    done
}

for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  case $target in
    fuzz_translator) seed_statements "$corpus"; cp -n "$here"/fuzz/seeds/translator/* "$corpus"/ ;;
    fuzz_formats) cp -n "$here"/fuzz/seeds/formats/* "$corpus"/ ;;
    fuzz_pdf_join) QT_QPA_PLATFORM=offscreen "$build/fuzz/fuzz_pdf_seeds" "$corpus" ;;
  esac
  log=$build/$target.log
  echo "== $target: $seconds s, $(ls "$corpus" | wc -l) entradas iniciais"
  # ASan's leak check stays on; a timeout or an out-of-memory counts as a crash.
  status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    nice -n 19 "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  found=$(ls "$crashes" | wc -l)
  echo "$target: $runs entradas executadas, $found falhas (saída $status; registro em $log)"
done
