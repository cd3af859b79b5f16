#!/usr/bin/env bash
# The renderer in three locales: in English every screen's drawing calls, the explanation of a
# value, the table report, the comparison, the butterfly network with its check of values
# worked by hand and the fixed-point picture hold no Japanese character; in Japanese they are
# exactly what the C locale gives, the program's own texts.
#   render_languages_test.sh RENDER DATA_DIR
set -u
render=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A spectrum file of the program's own, for --compare.
"$render" -C "$data" --load --fft --csv "$work/buffers.csv" || exit 1
awk -F, 'NR > 1 { print $1 "," $4 "," $5 }' "$work/buffers.csv" >"$work/spectrum.csv"
# Values of the 8-point network worked by hand, one of them wrong, for --check.
printf 'step,index,real,imag\n1,0,5,0\n' >"$work/hand.csv"

# Each case: a name and the arguments; a "@" in the arguments is the output file.
cases=(
  "start|--calls @"
  "input|--load --calls @"
  "spectrum|--load --fft --calls @"
  "scaled|--load --fft --scale --calls @"
  "table-check|--load --table-check --calls @"
  "compare-picture|--load --compare $work/spectrum.csv -o $work/cmp.svg --calls @"
  "explain-0|--load --explain 0:5"
  "explain-10|--load --explain 10:63"
  "table-report|--load --table-report"
  "compare|--load --compare $work/spectrum.csv"
  "missing-file|--load --calls @"
  "network-group|--load --small-n 8 --group 3 --stage 2 --calls @"
  "network-own|--load --small-n 32 --calls @"
  "network-check|--load --small-n 8 --check $work/hand.csv"
  "fixed|--load --fixed q15 --calls @"
  "fixed-wrap|--load --fixed q31:none:trunc:wrap --calls @"
)
for n in 0 1 2 3 4 5 6 7 8 9 10; do cases+=("stage-$n|--load --stage $n --select 5 --calls @"); done

status=0
for c in "${cases[@]}"; do
  name=${c%%|*}
  args=${c#*|}
  for lang in en_US.UTF-8 ja_JP.UTF-8 C; do
    out="$work/$name.$lang"
    dir="$data"
    [[ $name == missing-file ]] && dir="$work" # no data files there: the warning
    # shellcheck disable=SC2086
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=$lang "$render" -C "$dir" ${args//@/$out.calls} >"$out.out" 2>"$out.err"
    cat "$out.out" "$out.err" >"$out"
    [[ -f $out.calls ]] && cat "$out.calls" >>"$out"
  done
  if grep -qP '[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff00}-\x{ffef}]' "$work/$name.en_US.UTF-8"; then
    echo "$name in English holds Japanese:"
    grep -P '[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff00}-\x{ffef}]' "$work/$name.en_US.UTF-8" | head -5
    status=1
  fi
  if ! cmp -s "$work/$name.ja_JP.UTF-8" "$work/$name.C"; then
    echo "$name in Japanese differs from the C locale's:"
    diff "$work/$name.C" "$work/$name.ja_JP.UTF-8" | head -5
    status=1
  fi
  if cmp -s "$work/$name.en_US.UTF-8" "$work/$name.C" && [[ $name != table-report && $name != compare ]]; then
    echo "$name in English is the same as in Japanese"
    status=1
  fi
done
# LANGUAGE chooses English in a locale of its own, and is not read in the C locale.
LANGUAGE=en LANG=C.UTF-8 "$render" -C "$data" --load --explain 1:1 | grep -q '^The value at position 1' ||
  { echo "LANGUAGE=en did not choose English"; status=1; }
LANGUAGE=en LANG=C "$render" -C "$data" --load --explain 1:1 | grep -q '^ステップ1の位置1' ||
  { echo "LANGUAGE was read in the C locale"; status=1; }
exit $status
