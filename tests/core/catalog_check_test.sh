#!/usr/bin/env bash
# The catalog check on a small tree of its own: a text without English, an English whose
# placeholders differ from its source's, and a source with Japanese texts in neither list
# each fail the check and are named; a text marked as not a text is not asked for; the
# catalog mended passes.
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
# A source with Japanese texts that neither list names (a window added since) is named, and
# passes once it is listed as not translated yet.
printf 'const char* e = "新しい窓";\n' >"$root/view/newwnd.cpp"
out=$("$check" --root "$root" 2>&1) && { echo "an unlisted source passed"; exit 1; }
grep -q 'view/newwnd.cpp has Japanese texts but is in neither' <<<"$out" || { echo "the unlisted source is not named: $out"; exit 1; }
printf '# not yet\nview/newwnd.cpp\n' >"$root/po/POTFILES.skip"
out=$("$check" --root "$root" 2>&1) || { echo "a source listed as not translated failed: $out"; exit 1; }
# A fuzzy translation counts as none.
printf '%s\nmsgid "%%1 を開けません。"\nmsgstr "Cannot open %%1."\n\nmsgid "値 %%d と %%.2f"\nmsgstr "value %%d and %%.2f"\n\n#, fuzzy\nmsgid "保存しました"\nmsgstr "Saved"\n' "$header" >"$root/po/en.po"
"$check" --root "$root" >/dev/null 2>&1 && { echo "a fuzzy translation passed"; exit 1; }
exit 0
