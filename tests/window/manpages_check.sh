#!/bin/sh
# The manual pages as a Debian user reads them: mandoc's lint gives no message, not even of
# style; troff gives no warning at 80 and 100 columns; the NAME line that whatis shows
# (lexgrog reads it as mandb does) is plain text, with no marks of the source; rendered at 80
# columns, the settings path breaks only after a slash and the short option tags stand apart
# from their text.
# Usage: manpages_check.sh PAGE...
set -u
status=0
fail() { echo "$1: $2" >&2; status=1; }
for page in "$@"; do
  lint=$(mandoc -T lint -W style "$page" 2>&1) || fail "$page" "mandoc -T lint: $lint"
  [ -z "$lint" ] || fail "$page" "mandoc -T lint: $lint"
  for width in 80 100; do
    warned=$(MANWIDTH=$width man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warned" ] || fail "$page" "troff at $width columns: $warned"
  done
  name=$(lexgrog "$page" 2>&1)
  printf '%s\n' "$name" | grep -Eq '^[^:]+: "[a-z-]+ - [^:\\"]+"$' || fail "$page" "whatis would show: $name"
  text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man --no-hyphenation --no-justification -l "$page" 2>/dev/null) ||
    fail "$page" "man cannot render it"
  if grep -q 'Tavrel\.conf' "$page"; then
    # A line that ends in a slash goes on with the next one's text.
    joined=$(printf '%s\n' "$text" | awk '{ if (held != "") { sub(/^ +/, ""); $0 = held $0; held = "" }
                                            if ($0 ~ /\/$/) { held = $0; next } print }')
    printf '%s\n' "$joined" | grep -Fq '$XDG_CONFIG_HOME/アプリケーション ウィザードで生成されたローカル アプリケーション/Tavrel.conf' ||
      fail "$page" "the settings path is split: $(printf '%s\n' "$text" | grep -B1 -A1 'Tavrel\.conf')"
  fi
  # The short option tags of the window program's list, the ones that fit before its text.
  ran=$(printf '%s\n' "$text" | grep -E '^ {7}(--help|--version|-p (file|ファイル)) [^ ]')
  [ -z "$ran" ] || fail "$page" "a tag runs into its text: $ran"
done
exit $status
