#!/bin/bash
# The bash completion against the program it completes: what it offers for
# typical command lines, every option it offers for a command is one that
# command takes, and every option `talven --help` lists for a command is
# offered for it.
# Usage: completion_test.sh COMPLETION_FILE   (with talven on the PATH)
set -u
. "$1"
failures=0
fail() { echo "completion test: $*" >&2; failures=$((failures + 1)); }

# complete WORD...: the offers for the last word, sorted, on one line.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _talven
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

mkdir -p scratch/sub && cd scratch && touch a.png b.svg c.pdf d.txt
while IFS='|' read -r line expected; do
  read -r -a words <<<"$line"
  # An empty last word is the one being completed after a blank.
  [[ $line == *" " ]] && words+=("")
  got=$(complete_words "${words[@]}")
  [ "$got" = "$expected" ] || fail "\"$line\" offers \"$got\", expected \"$expected\""
done <<'EOF'
talven ev|events
talven --|--clock --eyepiece --field --headless --help --labels --model --orientation --palette --scale --site --telescope --version
talven table -|--model --offset --orientation --screen --site --ut
talven snapshot --zoom 3 --orbits --|--eyepiece --field --identify --labels --model --offset --orientation --palette --screen --site --telescope --text --ut
talven --model precise --|--clock --eyepiece --field --labels --orientation --palette --scale --site --telescope
talven --model = p|precise
talven --headless --palette |day night
talven snapshot --screen |night observation table
talven ephemeris --format |csv json
talven events --format |csv ics json text
talven events --moons Mimas,T|Mimas,Tethys Mimas,Titan
talven events --kinds transit-start,transit-|transit-start,transit-end
talven chart --orientation d|direct
talven chart -o |a.png b.svg c.pdf sub
talven snapshot -o |a.png sub
talven events --from |
EOF

# The options of each command as --help lists them: the lines from
# "  talven COMMAND" to the next command's; VIEW OPTIONS are --model,
# --orientation and --palette with the eyepiece's aids (--labels, --field,
# --telescope, --eyepiece), of which table takes neither the palette nor the
# aids (as --help says).
help=$(talven --help)
for command in window --headless snapshot table ephemeris events chart; do
  case $command in
    window) start='^  talven [[]' ;;
    *) start="^  talven $command " ;;
  esac
  listed=$(printf '%s\n' "$help" | awk -v start="$start" '
    $0 ~ start { on = 1; print; next }
    on && /^  talven / { exit }
    on && /^$/ { exit }
    on { print }' | grep -o -- '-\(-[a-z]\+\|o\)\b\|VIEW OPTIONS' | sort -u)
  [ -n "$listed" ] || { fail "--help lists no options for $command"; continue; }
  listed=$(printf '%s\n' "$listed" |
           sed 's/^VIEW OPTIONS$/--model\n--orientation\n--palette\n--labels\n--field\n--telescope\n--eyepiece/')
  listed=$(printf '%s\n' "$listed" | grep -v -x -- "$command")
  [ "$command" = table ] && listed=$(printf '%s\n' "$listed" | grep -v -x -e --palette -e --labels -e --field \
                                     -e --telescope -e --eyepiece)
  offered=$(_talven_options "$command")
  for option in $listed; do
    [[ " $offered " == *" $option "* ]] || fail "--help lists $option for $command, the completion does not offer it"
  done
  for option in $offered; do
    [[ $'\n'"$listed"$'\n' == *$'\n'"$option"$'\n'* ]] || fail "the completion offers $option for $command, --help does not list it"
    # The command itself takes it: whatever else it says, it does not call
    # the option unknown.
    if [ "$command" = window ]; then args=("$option"); else args=("$command" "$option"); fi
    talven "${args[@]}" 2>&1 </dev/null | grep -q "unknown option \"$option\"" &&
      fail "talven $command does not take the offered $option"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "completion test: passed"
