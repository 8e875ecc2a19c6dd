#!/usr/bin/env bash
# The bash completion of zav3ctl, run the way bash runs it: commands, options, the watched
# section addresses from a settings file, and folders where a folder is asked.
set -uo pipefail
script=$1
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "bash-completion is not installed" >&2
  exit 1
fi
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir backups other
touch clock.prg

failures=0
# complete LINE EXPECTED: the completions of the line (the cursor at its end), sorted.
complete_line() {
  local line=$1 expected=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _zav3ctl zav3ctl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' gave '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

printf '[Manager]\r\nFirstBig=20\r\nBigSlots=2\r\nFirstSmall=12\r\nSmallSlots=1\r\n' >ranges.INI
complete_line "zav3ctl " "backup convert doctor erase history list read restore undo verify write"
complete_line "zav3ctl re" "read restore"
complete_line "zav3ctl --tr" "--trace"
complete_line "zav3ctl list --" "--big --help --json --sizes-only --small"
complete_line "zav3ctl restore x --d" "--dry-run"
complete_line "zav3ctl --settings ranges.INI read " "18-20 18-21 2-12 2-16 2-17 2-18"
complete_line "zav3ctl --settings ranges.INI read 18-2" "18-20 18-21"
complete_line "zav3ctl read 18-9 clo" "clock.prg"
complete_line "zav3ctl backup " "backups other"
complete_line "zav3ctl write 18-9 clock.prg --convert " "0 1 2 3 4 5 6"
HOME=$work XDG_CONFIG_HOME=$work/none complete_line "zav3ctl erase 2-1" "2-10 2-11 2-12 2-13 2-14 2-16 2-17 2-18"
# A settings file named with a tilde, as the shell will expand it.
HOME=$work complete_line "zav3ctl --settings ~/ranges.INI read 18-2" "18-20 18-21"
HOME=$work complete_line "zav3ctl --settings=~/ranges.INI erase 2-1" "2-12 2-16 2-17 2-18"
complete_line "zav3ctl --settings ~root/nowhere.INI erase 18-2" "18-20 18-21 18-22 18-23 18-24 18-25 18-26 18-27 18-28 18-29"
complete_line "zav3ctl restore x --f" "--force"
complete_line "zav3ctl history --" "--clear --help --json --repair --yes"
complete_line "zav3ctl undo --" "--force --help --history-days --history-size --no-history --yes"
complete_line "zav3ctl erase --h" "--help --history-days --history-size"
complete_line "zav3ctl write 18-9 x --history-size " ""
# A value of --history-days is no argument: the section is still the first one.
complete_line "zav3ctl --settings ranges.INI erase --history-days 7 18-2" "18-20 18-21"
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "completion: every case agrees"
