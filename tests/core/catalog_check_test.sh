#!/usr/bin/env bash
# The catalog check on a small tree of its own: a text without English, and an English whose
# placeholders differ from its source's, each fail the check and are named; a text marked as
# not a text is not asked for; the catalog mended passes.
set -u
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/po" "$root/view"
cat >"$root/view/box.cpp" <<'SRC'
const char* a = "%1 を開けません。";
const char* b = "値 %d と %.2f";
const char* c = "保存しました";
// catalog: not a text (a font's name)
const char* d = "IPAゴシック";
SRC
echo view/box.cpp >"$root/po/POTFILES.in"
header='msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
'
printf '%s\nmsgid "%%1 を開けません。"\nmsgstr "Cannot open %%2."\n\nmsgid "値 %%d と %%.2f"\nmsgstr "value %%d and %%.2f"\n' "$header" >"$root/po/en.po"
out=$("$check" --root "$root" 2>&1) && { echo "a faulty catalog passed"; exit 1; }
grep -q 'view/box.cpp:3: no English for "保存しました"' <<<"$out" || { echo "the missing text is not named: $out"; exit 1; }
grep -q 'the English of "%1 を開けません。" has the placeholders \[%2\], its source \[%1\]' <<<"$out" ||
  { echo "the placeholder fault is not named: $out"; exit 1; }
grep -q 'IPA' <<<"$out" && { echo "a text marked as not a text was asked for: $out"; exit 1; }
printf '%s\nmsgid "%%1 を開けません。"\nmsgstr "Cannot open %%1."\n\nmsgid "値 %%d と %%.2f"\nmsgstr "value %%d and %%.2f"\n\nmsgid "保存しました"\nmsgstr "Saved"\n' "$header" >"$root/po/en.po"
out=$("$check" --root "$root" 2>&1) || { echo "the mended catalog failed: $out"; exit 1; }
# A fuzzy translation counts as none.
printf '%s\nmsgid "%%1 を開けません。"\nmsgstr "Cannot open %%1."\n\nmsgid "値 %%d と %%.2f"\nmsgstr "value %%d and %%.2f"\n\n#, fuzzy\nmsgid "保存しました"\nmsgstr "Saved"\n' "$header" >"$root/po/en.po"
"$check" --root "$root" >/dev/null 2>&1 && { echo "a fuzzy translation passed"; exit 1; }
exit 0
