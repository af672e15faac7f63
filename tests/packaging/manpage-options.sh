#!/bin/sh
# Every option that `varntree --help` shows is described in the manual page.
#   manpage-options.sh VARNTREE MANPAGE
set -eu
program=$1
manpage=$2
help=$("$program" --help)
options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "no options found in the output of --help" >&2; exit 1; }
# The page writes a hyphen as "\-".
page=$(sed 's/\\-/-/g' "$manpage")
missing=0
for option in $options; do
  if ! printf '%s\n' "$page" | grep -q -e "^\.[A-Z]*B[A-Z]* .*$option\b" -e "^$option\b"; then
    echo "option $option of --help is not described in $manpage" >&2
    missing=1
  fi
done
# The short form of --help as well.
printf '%s\n' "$help" | grep -q -- ' -h' && ! printf '%s\n' "$page" | grep -q -- '-h, --help' && {
  echo "option -h of --help is not described in $manpage" >&2
  missing=1
}
[ $missing = 0 ] && echo "every option of --help ($(echo $options | wc -w)) is in the manual page"
exit $missing
