#!/bin/sh
# Writes what the program shows and prints for a fixed set of moments into a
# folder, so that two builds can be compared byte for byte:
#   tools/output_corpus.sh OLD/talven old && tools/output_corpus.sh NEW/talven new && diff -r old new
# Snapshots of both models at zooms 1, 5 and 8 with orbits, every orientation
# and palette, at 50 moments from 1905 to 2099, with their data pages and text
# screens; ephemeris CSV and JSON of both models over a month; events in every
# format over a year; a month's chart as PNG; a scripted headless session.
set -eu
binary=$(realpath "$1")
out=$2
mkdir -p "$out"
cd "$out"
: >TALVEN1.CFG.none

i=0
year=1905
while [ "$i" -lt 50 ]; do
  month=$(( (i * 7) % 12 + 1 ))
  day=$(( (i * 11) % 28 + 1 ))
  hour=$(( (i * 5) % 24 ))
  minute=$(( (i * 13) % 60 ))
  ut=$(printf '%04d-%02d-%02d %02d:%02d' "$year" "$month" "$day" "$hour" "$minute")
  case $(( i % 3 )) in 0) orient=inverted ;; 1) orient=mirrored ;; *) orient=direct ;; esac
  case $(( i % 2 )) in 0) palette=day ;; *) palette=night ;; esac
  for model in classic precise; do
    for zoom in 1 5 8; do
      name="m$i-$model-z$zoom"
      "$binary" snapshot --ut "$ut" --model "$model" --zoom "$zoom" --orbits --identify $(( i % 8 + 1 )) \
        --orientation "$orient" --palette "$palette" -o "$name.png" --text "$name.txt" 2>"$name.err" || echo "exit $?" >>"$name.err"
    done
    "$binary" snapshot --ut "$ut" --model "$model" --screen table -o "m$i-$model-table.png" 2>>"m$i-$model-table.err" || true
    "$binary" table --ut "$ut" --model "$model" --offset 3 >"m$i-$model-table.txt" 2>&1 || true
  done
  i=$(( i + 1 ))
  year=$(( year + 4 ))
done

for model in classic precise; do
  for format in csv json; do
    "$binary" ephemeris --model "$model" --ut "2027-01-01 00:00" --to "2027-01-31 23:00" --step 60 \
      --format "$format" >"ephemeris-$model.$format" 2>&1 || true
  done
done
for format in text csv json ics; do
  "$binary" events --from "2025-01-01 00:00" --to "2026-01-01 00:00" --format "$format" --offset -2 \
    >"events.$format" 2>&1 || true
done
"$binary" events --from "2025-06-01 00:00" --to "2025-07-01 00:00" --site 52.5,13.4 --visible >events-site.txt 2>&1 || true
"$binary" chart --month 2027-01 -o chart.png 2>chart.err || true

printf 'keys \\r\nscreenshot s1.png\nkeys Zo3\nwait 2\nscreenshot s2.png\nkeys m\nscreenshot s3.png\nkeys t\ntext s4.txt\nkeys \\e\nkeys v\nkeys n\nscreenshot s5.png\nkeys x\n' >script.txt
printf 'talven\r\n 4 \r\n' >TALVEN1.CFG
"$binary" --headless --clock "03-15-2026 21:05:30" --script script.txt >headless.out 2>&1 || true
rm -f TALVEN1.PRF TALVEN1.CFG TALVEN1.CFG.none
# The calendar file's stamp is the moment it was written.
sed -i '/^DTSTAMP:/d' events.ics
