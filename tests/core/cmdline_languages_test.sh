#!/usr/bin/env bash
# The window program's, the renderer's and the generator's help, the messages of a wrong command line and those of a
# file that cannot be written, in three locales: in English they hold no Japanese character, in Japanese they are exactly what the C
# locale gives (the programs' own language), and each case ends with the same status in all
# three. A few messages are held to their words in both languages, and the Japanese help to
# the 80 columns of a terminal.
#   cmdline_languages_test.sh RENDER DATAGEN TAVREL
set -u
render=$1
datagen=$2
tavrel=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
: >a-file
japanese='[\x{3000}-\x{30ff}\x{3400}-\x{9fff}\x{ff00}-\x{ffef}]'

# Each case: a name, the status it ends with, the program and its arguments. None of them
# writes a file.
cases=(
  "render-help|0|$render --help"
  "render-stage|2|$render --stage 11 -o x.png"
  "render-unknown|2|$render --bogus"
  "render-missing|2|$render --load -C"
  "render-nothing|2|$render --load"
  "render-fixed|2|$render --load --fixed q15:half"
  "render-twice|2|$render --load --csv a.csv --calls a.csv"
  "render-kind|2|$render --load -o x.bmp"
  "datagen-help|0|$datagen --help"
  "datagen-ulps|2|$datagen --table perturb:3:16777217"
  "datagen-number|2|$datagen --tone abc"
  "datagen-part|2|$datagen --noise 0.1:"
  "datagen-shape|2|$datagen --window square"
  "datagen-unknown|2|$datagen --bogus"
  "datagen-folders|2|$datagen one two"
  "render-write|3|$render --csv no-such-folder/x.csv"
  "datagen-write|1|$datagen a-file"
  "tavrel-help|0|$tavrel --help"
  "tavrel-nodisplay|1|env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY= $tavrel"
  "tavrel-print|1|env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY= $tavrel -p x.tvl"
  "tavrel-dde|1|env QT_QPA_PLATFORM=offscreen HOME=$work XDG_RUNTIME_DIR=$work $tavrel /dde"
)
status=0
fail() { echo "$1"; status=1; }
for c in "${cases[@]}"; do
  IFS='|' read -r name expected command <<<"$c"
  for lang in en_US.UTF-8 ja_JP.UTF-8 C; do
    # shellcheck disable=SC2086
    timeout 60 env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=$lang $command >"$name.$lang" 2>&1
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
  [[ $(cat "$name.C.status") == "$expected" ]] || fail "$name: status $(cat "$name.C.status"), not $expected"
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
expect datagen-ulps.C "tavrel-datagen: --table perturb:3:16777217: 表の ULPS 16777217 は -16777216..16777216 の範囲外です
(オプションの一覧は tavrel-datagen --help で表示されます)"
expect datagen-ulps.en_US.UTF-8 "tavrel-datagen: --table perturb:3:16777217: ULPS 16777217 lies outside \
-16777216..16777216
(tavrel-datagen --help lists the options)"
expect datagen-write.C "tavrel-datagen: a-file: Not a directory (何も書いていません)"
expect datagen-write.en_US.UTF-8 "tavrel-datagen: a-file: Not a directory; nothing written"
expect render-write.en_US.UTF-8 "tavrel-render: cannot write the buffers 'no-such-folder/x.csv': No such file or \
directory"
expect tavrel-print.C "Tavrel: ディスプレイが設定されていない (DISPLAY が空の) ため、ウィンドウを表示できません。
画面は、ディスプレイがなくても tavrel-render でファイルに描けます (tavrel-render --help を参照)。
Tavrel: 印刷 (-p、-pt) にもディスプレイが必要です。ビューは隠したウィンドウから印刷されるためです。何も印刷されませんでした。"
expect tavrel-dde.en_US.UTF-8 "Tavrel: the switch /dde means nothing on this system: there is no shell conversation to \
answer; nothing was done."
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
