#!/usr/bin/env bash
# The renderer's and the generator's help and the messages of a wrong command line in three
# locales: in English they hold no Japanese character, in Japanese they are exactly what the C
# locale gives (the programs' own language), and each case ends with the same status in all
# three. A few messages are held to their words in both languages, and the Japanese help to
# the 80 columns of a terminal.
#   cmdline_languages_test.sh RENDER DATAGEN
set -u
render=$1
datagen=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
japanese='[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff00}-\x{ffef}]'

# Each case: a name, the program and its arguments. None of them writes a file.
cases=(
  "render-help|$render --help"
  "render-stage|$render --stage 11 -o x.png"
  "render-unknown|$render --bogus"
  "render-missing|$render --load -C"
  "render-nothing|$render --load"
  "render-fixed|$render --load --fixed q15:half"
  "render-twice|$render --load --csv a.csv --calls a.csv"
  "render-kind|$render --load -o x.bmp"
  "datagen-help|$datagen --help"
  "datagen-ulps|$datagen --table perturb:3:16777217"
  "datagen-number|$datagen --tone abc"
  "datagen-part|$datagen --noise 0.1:"
  "datagen-shape|$datagen --window square"
  "datagen-unknown|$datagen --bogus"
  "datagen-folders|$datagen one two"
)
status=0
fail() { echo "$1"; status=1; }
for c in "${cases[@]}"; do
  name=${c%%|*}
  command=${c#*|}
  for lang in en_US.UTF-8 ja_JP.UTF-8 C; do
    # shellcheck disable=SC2086
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=$lang $command >"$name.$lang" 2>&1
    echo $? >"$name.$lang.status"
  done
  grep -qP "$japanese" "$name.en_US.UTF-8" &&
    fail "$name in English holds Japanese: $(grep -P "$japanese" "$name.en_US.UTF-8" | head -3)"
  cmp -s "$name.ja_JP.UTF-8" "$name.C" ||
    fail "$name in Japanese differs from the C locale's: $(diff "$name.C" "$name.ja_JP.UTF-8" | head -5)"
  grep -qP "$japanese" "$name.C" || fail "$name in the C locale holds no Japanese: $(head -3 "$name.C")"
  for lang in en_US.UTF-8 ja_JP.UTF-8; do
    cmp -s "$name.$lang.status" "$name.C.status" ||
      fail "$name ends with status $(cat "$name.$lang.status") in $lang, $(cat "$name.C.status") in C"
  done
  [[ $name == *-help ]] && [[ $(cat "$name.C.status") != 0 ]] && fail "$name: status $(cat "$name.C.status")"
  [[ $name != *-help ]] && [[ $(cat "$name.C.status") != 2 ]] && fail "$name: status $(cat "$name.C.status")"
done

# The words of a few, in both languages.
expect() { # expect FILE TEXT
  [[ $(cat "$1") == "$2" ]] || fail "$1: expected '$2', got '$(cat "$1")'"
}
expect render-stage.C "tavrel-render: '--stage' の値 '11' は使えません: 0 〜 10 のステップを指定してください
詳しくは 'tavrel-render --help' を実行してください。"
expect render-stage.en_US.UTF-8 "tavrel-render: '--stage' needs a step from 0 to 10, not '11'
Try 'tavrel-render --help' for more information."
expect render-fixed.en_US.UTF-8 "tavrel-render: '--fixed' needs a schedule all, none or ten digits 0 and 1 (1 halves at \
that stage), not 'q15:half'
Try 'tavrel-render --help' for more information."
expect datagen-ulps.C "tavrel-datagen: --table perturb:3:16777217: 表の ULPS 16777217は -16777216..16777216 の範囲外です
(オプションの一覧は tavrel-datagen --help で表示されます)"
expect datagen-ulps.en_US.UTF-8 "tavrel-datagen: --table perturb:3:16777217: ULPS 16777217 lies outside \
-16777216..16777216
(tavrel-datagen --help lists the options)"
expect datagen-part.en_US.UTF-8 "tavrel-datagen: --noise 0.1:: SEED (empty) is not a whole number in 0..2147483647
(tavrel-datagen --help lists the options)"
for p in render datagen; do
  program=tavrel-$p
  [[ $(head -1 "$p-help.C") == "使用法: $program "* ]] || fail "$p-help in C begins: $(head -1 "$p-help.C")"
  [[ $(head -1 "$p-help.en_US.UTF-8") == "Usage: $program "* ]] ||
    fail "$p-help in English begins: $(head -1 "$p-help.en_US.UTF-8")"
  width=$(LC_ALL=C.UTF-8 wc -L <"$p-help.C")
  ((width <= 80)) || fail "$p-help in Japanese is $width columns wide"
done
exit $status
