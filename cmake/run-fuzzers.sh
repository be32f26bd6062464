#!/bin/bash
# Runs every libFuzzer target built under <build>/fuzz for SECONDS seconds
# each, two at a time. Seeds are copied at run time from the shared corpus
# (chosen by the manifest's format column) into <build>/fuzz-run/<target>/
# corpus, which the fuzzer then grows; findings land in
# <build>/fuzz-run/<target>/findings. Prints one line per target: executions,
# seconds, findings. Exits non-zero when any target found something.
#   run-fuzzers.sh <build> <seconds> [corpus folder] [target ...]
set -u
build="$1"
seconds="$2"
corpus="${3:-${OX_CORPUS_DIR:-$(dirname "$0")/../../shared/corpus}}"
shift 3 2>/dev/null || shift $#
bin="$build/fuzz"
run="$build/fuzz-run"
dict="$(cd "$(dirname "$0")/../fuzz/dict" && pwd)"
jobs="${FUZZ_JOBS:-2}"

# Manifest formats that seed each target; "all" seeds with every file.
seeds_of() {
  case "$1" in
    fuzz_read_tiff|fuzz_tiff_ifd) echo tiff ;;
    fuzz_read_pnm) echo pnm ;;
    fuzz_read_*) echo "${1#fuzz_read_}" ;;
    fuzz_pcx) echo pcx ;;
    fuzz_detect|fuzz_load_file) echo all ;;
    *) echo none ;;
  esac
}
dict_of() {
  case "$1" in
    fuzz_read_tiff|fuzz_tiff_ifd) echo "-dict=$dict/tiff.dict" ;;
    fuzz_read_png) echo "-dict=$dict/png.dict" ;;
  esac
}

seed() {  # target folder: copies the target's seed files (under 512 KiB)
  local want; want="$(seeds_of "$1")"
  [ "$want" = none ] && return
  [ -f "$corpus/manifest.tsv" ] || { echo "no corpus at $corpus: $1 starts without seeds" >&2; return; }
  awk -F'\t' -v want="$want" 'NR > 1 && (want == "all" || $2 == want) { print $1 }' "$corpus/manifest.tsv" |
    while read -r path; do
      f="$corpus/$path"
      [ -f "$f" ] && [ "$(stat -c %s "$f")" -lt 524288 ] && cp "$f" "$2/$(echo "$path" | tr / _)"
    done
}

one() {  # target: runs it, prints its summary line
  local t="$1" dir="$run/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  seed "$t" "$dir/corpus"
  # shellcheck disable=SC2046
  "$bin/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/" $(dict_of "$t") "$dir/corpus" > "$dir/log.txt" 2>&1
  local execs secs found
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$')"
  secs="$(grep -o 'Done [0-9]* runs in [0-9]* second' "$dir/log.txt" | awk '{print $5}')"
  found="$(find "$dir/findings" -type f | wc -l)"
  printf '%-24s %10s execs %6s s %3s findings\n' "$t" "${execs:-?}" "${secs:-?}" "$found"
}
export -f one seed seeds_of dict_of
export bin run dict corpus seconds

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for b in "$bin"/fuzz_*; do [ -x "$b" ] && targets+=("$(basename "$b")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built in $bin"; exit 1; }
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'one {}'
total="$(find "$run" -path '*/findings/*' -type f | wc -l)"
echo "findings: $total (under $run/*/findings)"
[ "$total" -eq 0 ]
