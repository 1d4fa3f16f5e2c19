# bash completion for talven: the commands, each command's options (each
# once, as the program takes them) and the values an option takes.
# Stands alone: it needs none of the bash-completion package's helpers.

_talven_options() {
  # The options of one command, as `talven --help` lists them.
  local view="--model --orientation --palette --labels --field --telescope --eyepiece"
  case $1 in
    window) echo "--clock --scale --site $view" ;;
    --headless) echo "--clock --script --site $view" ;;
    snapshot) echo "--ut --offset --zoom --orbits --identify --screen -o --text --site $view" ;;
    table) echo "--ut --offset --screen --site --model --orientation" ;;
    ephemeris) echo "--ut --to --step --offset --format --model --site" ;;
    tonight) echo "--site --date --offset --format --min-altitude --sun-below" ;;
    events) echo "--from --to --moons --kinds --site --visible --offset --format --contacts --shadow" ;;
    chart) echo "--month --from --to --orientation --moons -o" ;;
  esac
}

# Completes a comma-separated list: the part after the last comma from the
# items not yet in the list.
_talven_list() {
  local cur=$1 items=$2 prefix="" item given
  case $cur in *,*) prefix=${cur%,*}, ;; esac
  given=",${prefix},"
  local left=()
  for item in $items; do
    case $given in *",$item,"*) ;; *) left+=("$prefix$item") ;; esac
  done
  compopt -o nospace 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -W "${left[*]}" -- "$cur")
}

# Completes a file name; with extensions, files with those and folders.
_talven_files() {
  local cur=$1 ext
  shift
  compopt -o filenames 2>/dev/null
  if [ $# -eq 0 ]; then
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return
  fi
  mapfile -t COMPREPLY < <(compgen -d -- "$cur"; for ext in "$@"; do compgen -f -X "!*.$ext" -- "$cur"; done)
}

_talven() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # The window takes its options without a command; "--name=VALUE" splits
  # into three words at the "=".
  local command=window
  case ${COMP_WORDS[1]} in
    snapshot | table | ephemeris | events | chart | tonight | --headless) command=${COMP_WORDS[1]} ;;
  esac
  if [ "$prev" = "=" ] && [ "$COMP_CWORD" -gt 1 ]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [ "$cur" = "=" ]; then
    cur=""
  fi

  local moons="Mimas Enceladus Tethys Dione Rhea Titan Hyperion Iapetus"
  local kinds="transit-start transit-end shadow-start shadow-end occultation-start occultation-end
    eclipse-start eclipse-end elongation-east elongation-west conjunction-inferior
    conjunction-superior mutual-occultation mutual-eclipse opposition solar-conjunction earth-ring-crossing sun-ring-crossing"
  case $prev in
    --model) mapfile -t COMPREPLY < <(compgen -W "classic precise" -- "$cur"); return ;;
    --orientation) mapfile -t COMPREPLY < <(compgen -W "inverted mirrored direct" -- "$cur"); return ;;
    --palette) mapfile -t COMPREPLY < <(compgen -W "day night" -- "$cur"); return ;;
    --field) mapfile -t COMPREPLY < <(compgen -W "off" -- "$cur"); return ;;
    --telescope | --eyepiece) return ;;
    --screen)
      if [ "$command" = table ]; then
        mapfile -t COMPREPLY < <(compgen -W "table night" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -W "observation table night" -- "$cur")
      fi
      return ;;
    --contacts) mapfile -t COMPREPLY < <(compgen -W "centre disc all" -- "$cur"); return ;;
    --shadow) mapfile -t COMPREPLY < <(compgen -W "umbra penumbra" -- "$cur"); return ;;
    --zoom | --identify) mapfile -t COMPREPLY < <(compgen -W "1 2 3 4 5 6 7 8" -- "$cur"); return ;;
    --scale) mapfile -t COMPREPLY < <(compgen -W "$(seq 1 16)" -- "$cur"); return ;;
    --format)
      if [ "$command" = events ]; then
        mapfile -t COMPREPLY < <(compgen -W "text csv json ics" -- "$cur")
      elif [ "$command" = tonight ]; then
        mapfile -t COMPREPLY < <(compgen -W "text json" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -W "csv json" -- "$cur")
      fi
      return ;;
    --moons) _talven_list "$cur" "$moons"; return ;;
    --kinds) _talven_list "$cur" "$kinds"; return ;;
    -o)
      if [ "$command" = chart ]; then _talven_files "$cur" png svg pdf; else _talven_files "$cur" png; fi
      return ;;
    --text) _talven_files "$cur" txt; return ;;
    --script) _talven_files "$cur"; return ;;
    # Moments, hours, minutes and places are typed.
    --ut | --to | --from | --clock | --offset | --step | --site | --month | --date | --min-altitude | --sun-below)
      return ;;
  esac

  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "snapshot table ephemeris events chart tonight --headless --help --version
      $(_talven_options window)" -- "$cur")
    return
  fi
  # The command's options that are not given yet.
  local option word left=()
  for option in $(_talven_options "$command"); do
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
      [ "$word" = "$option" ] && continue 2
    done
    left+=("$option")
  done
  mapfile -t COMPREPLY < <(compgen -W "${left[*]}" -- "$cur")
}

complete -F _talven talven
