#!/usr/bin/env bash
# The shell completion of the three programs, with the two helpers of bash-completion that it
# calls standing in: the options of each program, the values of those that take a word, and
# the files or folders of the rest; with the programs, that every option their help names is
# completed.
#   completion_test.sh COMPLETION [PROGRAM]...
set -u
source_file=$1
_init_completion() { cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; split=; return 0; }
_filedir() { COMPREPLY=("<files${1:+ $1}>"); }
# shellcheck source=/dev/null
source "$source_file"
status=0
expect() { # expect "command line" "expected reply"
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local f
  f=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
  "$f"
  local got="${COMPREPLY[*]}"
  if [[ $got != "$2" ]]; then echo "'$1': expected '$2', got '$got'"; status=1; fi
}
expect "tavrel --v" "--version"
expect "tavrel " "<files>"
expect "tavrel-render --table-" "--table-report --table-check"
expect "tavrel-render -o " "<files @(png|svg|pdf)>"
expect "tavrel-render -C " "<files -d>"
expect "tavrel-render --stage 1" "1 10"
expect "tavrel-datagen --window h" "hann hamming"
expect "tavrel-datagen --table p" "perturb:"
expect "tavrel-datagen --c" "--cos-tone"
expect "tavrel-render --compare-format " "q15 q31 float"
expect "tavrel-render --small-n 1" "16"
expect "tavrel-render --fixed-" "--fixed-scale --fixed-csv"
expect "tavrel-render --check " "<files>"
# Every option that a program's help names is completed: the help as a Japanese user sees it,
# whose option names are those of every language.
offers() { # offers PROGRAM OPTION: whether the completion of OPTION offers it
  read -r -a COMP_WORDS <<<"$1 $2"
  COMP_CWORD=1
  COMPREPLY=()
  "$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\).*/\1/p')"
  [[ " ${COMPREPLY[*]} " == *" $2 "* ]]
}
shift
for program in "$@"; do
  name=${program##*/}
  options=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C "$program" --help |
    grep -oE '(^|[][ (])-(-[a-z][a-z0-9-]*|[a-zA-Z])\b' | grep -oE -- '-.*' | sort -u)
  [[ -n $options ]] || { echo "$name --help names no option"; status=1; }
  for option in $options; do
    offers "$name" "$option" || { echo "'$name $option' is not completed"; status=1; }
  done
done
exit $status
