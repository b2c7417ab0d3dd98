#!/usr/bin/env bash
# velmira speaks the reader's language: help, a bad option, a damaged issue
# and a malformed script in Polish where the environment asks for it, in
# English under LANG=C; exit statuses, FILE:LINE: prefixes and --version are
# the same in both.
set -uo pipefail
velmira="$VELMIRA_BINARY_DIR/app/velmira"
source "$(dirname "$0")/support/checks.sh"
make_work

# in LANGUAGE... ARGS: velmira in that environment; leaves status, out, err.
in_language() {
  local environment=$1
  shift
  # shellcheck disable=SC2086
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG $environment "$velmira" "$@" \
    >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# said WHAT STATUS STDERR: the last run's status and whole stderr.
said() {
  [ "$status" -eq "$2" ] || fail "$environment: $1: status $status, want $2 ($err)"
  [ "$err" = "$3" ] || fail "$environment: $1: stderr '$err', want '$3'"
}

# An issue with a folder where file001.dat should be: damaged, yet it runs.
issue="$work/issue"
mkdir -p "$issue/file001.dat"
{ printf 'PIC'; head -c 64000 /dev/zero | tr '\0' '\061'; } >"$issue/file002.dat"
for name in mk2 fif tim mnt lis zab dow odr now; do
  { printf '\005WITAJ'; printf '%45s' ''; } >"$issue/$name.vel"
done
printf 'idle\n# fine so far\njump 3\n' >"$work/bad.script"
version=$("$velmira" --version)

while read -r language environment; do
  in_language "$environment" --help
  if [ "$language" = pl ]; then
    # Polish first, so that a catalogue not found cannot pass as English.
    case "$out" in "Czyta numer magazynu"*"Użycie: velmira [OPCJE] [ISSUE_DIR]"*"Opcje:"*) ;;
      *) fail "$environment: --help is not Polish: $(head -5 <<<"$out")"; continue ;; esac
    case "$out" in *"--headless"*"Bez okna (wynika z --script)"*"Status wyjścia:"*) ;;
      *) fail "$environment: --help's options and notes are not Polish" ;; esac
  else
    case "$out" in "Reads an issue"*"Usage: velmira [OPTIONS] [ISSUE_DIR]"*"Options:"*"Exit status:"*) ;;
      *) fail "$environment: --help is not English: $(head -5 <<<"$out")" ;; esac
  fi
  [ "$status" -eq 0 ] || fail "$environment: --help: status $status"
  # A terminal's 80 columns, counted in characters; defaults said in words
  # after the description, never glued to an option's name.
  wide=$(python3 -c 'import sys; print(sum(len(line) > 80 for line in sys.stdin.buffer.read().decode().splitlines()))' <<<"$out")
  [ "$wide" -eq 0 ] || fail "$environment: --help has $wide lines over 80 columns"
  case "$out" in *"{false}"* | *"=vga"* | *"=1 "* | *"--fullscreen,--"*)
    fail "$environment: --help glues a default or a negation to an option: $(grep -E '\{false\}|=vga|=1 ' <<<"$out" | head -3)" ;; esac
  if [ "$language" = pl ]; then default=("(domyślnie: nie)" "(domyślnie: vga)"); else default=("(default: no)" "(default: vga)"); fi
  for words in "${default[@]}"; do
    [[ "$out" == *"$words"* ]] || fail "$environment: --help does not say $words"
  done

  in_language "$environment" --version
  [ "$status" -eq 0 ] && [ "$out" = "$version" ] || fail "$environment: --version printed '$out'"

  declare -A want
  if [ "$language" = pl ]; then
    # Polish quotes values „so”.
    # shellcheck disable=SC1111
    want=(
      [colour]="velmira: nieznana opcja „--colour” (zob. velmira --help)"
      [scale]="velmira: --scale: „0” nie jest liczbą całkowitą od 1 do 16 (zob. velmira --help)"
      [value]="velmira: --scale wymaga wartości (zob. velmira --help)"
      [extra]="velmira: 2 nieoczekiwane argumenty: a b (zob. velmira --help)"
      [damaged]="velmira: $issue/file001.dat: jest katalogiem, nie plikiem"
      [script]="$work/bad.script:3: nieznany krok 'jump'"
    )
  else
    want=(
      [colour]="velmira: unknown option '--colour' (see velmira --help)"
      [scale]="velmira: --scale: '0' is not a whole number from 1 to 16 (see velmira --help)"
      [value]="velmira: --scale needs a value (see velmira --help)"
      [extra]="velmira: 2 unexpected arguments: a b (see velmira --help)"
      [damaged]="velmira: $issue/file001.dat: is a folder, not a file"
      [script]="$work/bad.script:3: unknown step 'jump'"
    )
  fi
  in_language "$environment" --colour "$issue"
  said "a bad option" 64 "${want[colour]}"
  in_language "$environment" --scale 0 "$issue"
  said "a bad value" 64 "${want[scale]}"
  in_language "$environment" "$issue" --scale
  said "no value" 64 "${want[value]}"
  in_language "$environment" "$issue" a b
  said "extra arguments" 64 "${want[extra]}"
  in_language "$environment" --headless "$issue"
  said "a damaged issue" 0 "${want[damaged]}"
  # The issue's problems come first, then the script's.
  in_language "$environment" --script "$work/bad.script" "$issue"
  said "a malformed script" 64 "${want[damaged]}"$'\n'"${want[script]}"
done <<'CASES'
pl LANGUAGE=pl LANG=C.UTF-8
pl LANG=pl_PL.UTF-8
en LANG=C
CASES
finish app_languages
