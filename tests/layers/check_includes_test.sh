#!/bin/sh
# Every include under src/ is one its folder's rules allow (tools/include_rules.txt);
# the check is seen to refuse planted includes across the layers and between
# the siblings display, planning and output, to let output read planning's
# records, and to stop on rules it cannot read.
set -eu
here=$(dirname "$0")
checker="$here/../../tools/check_includes.py"
src="$here/../../src"
scratch=$1
python3 "$checker" "$src"

# plant FILE INCLUDE: a copy of src/ with FILE including INCLUDE, in $scratch/src.
plant() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp -r "$src" "$scratch/src"
  printf '#include "%s"\n' "$2" >>"$scratch/src/$1"
}

refused=0
for case in "platform/surface.h:cli/commands.h" "model/program_state.h:ephemeris/sky_model.h" \
            "ephemeris/precise/planets.h:ephemeris/observation_clock.h" "display/colours.h:shell/program.h" \
            "planning/sky_events.h:display/colours.h" "display/colours.h:planning/sky_events.h" \
            "output/event_formats.h:display/colours.h" "planning/site_sky.h:output/event_formats.h" \
            "display/colours.h:night/night_plan.h"; do
  file=${case%%:*}
  include=${case#*:}
  plant "$file" "$include"
  if message=$(python3 "$checker" "$scratch/src" 2>&1); then
    echo "the check passed $file including $include" >&2
    exit 1
  fi
  case $message in
    *"$file"*"$include"*) ;;
    *) echo "the check's message does not name $file and $include: $message" >&2; exit 1 ;;
  esac
  refused=$((refused + 1))
done

# output writes planning's records.
plant output/column_writer.h planning/sky_events.h
if ! message=$(python3 "$checker" "$scratch/src" 2>&1); then
  echo "the check refused output including planning's records: $message" >&2
  exit 1
fi

# Rules it cannot read stop the check with a message naming the line.
printf 'display:\n  +platform\n  planning\n' >"$scratch/rules.txt"
set +e
message=$(python3 "$checker" --rules "$scratch/rules.txt" "$src" 2>&1)
status=$?
set -e
case $status:$message in
  2:*"rules.txt:3"*) ;;
  *) echo "the check took broken rules ($status): $message" >&2; exit 1 ;;
esac
rm -rf "$scratch"
echo "includes: as the rules say, and refused in $refused planted cases"
