#!/bin/sh
# The include direction holds in src/, and the check is seen to fail when a
# file includes one from a layer above it.
set -eu
here=$(dirname "$0")
checker="$here/../../tools/check_includes.py"
src="$here/../../src"
scratch=$1
python3 "$checker" "$src"
for case in "platform/surface.h:cli/commands.h" "model/program_state.h:ephemeris/sky_model.h" \
            "ephemeris/precise/planets.h:ephemeris/observation_clock.h" "display/colours.h:shell/program.h"; do
  file=${case%%:*}
  include=${case#*:}
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp -r "$src" "$scratch/src"
  printf '#include "%s"\n' "$include" >>"$scratch/src/$file"
  if message=$(python3 "$checker" "$scratch/src" 2>&1); then
    echo "the check passed $file including $include" >&2
    exit 1
  fi
  case $message in
    *"$file"*"$include"*) ;;
    *) echo "the check's message does not name $file and $include: $message" >&2; exit 1 ;;
  esac
done
rm -rf "$scratch"
echo "include direction: held, and refused in 4 planted cases"
