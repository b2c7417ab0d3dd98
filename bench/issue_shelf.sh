#!/usr/bin/env bash
# velmira-issue shelf on a generated shelf of ISSUES issues (default 1000) of
# Polish text from the system's message catalogues (bench/shelf_corpus.py),
# pinned to 4 cores: the full build's time and peak memory (the largest
# process: the shelf or one of its editions), a rebuild after one article of
# one issue changed (three times: changed, changed back, changed again), the
# index's size against the text's, and what a search for common words and
# for two of them at once fetches (bench/shelf_search.py, 9 Mbit/s and 60 ms).
# Then the same on the first issues alone, whose text does not repeat.
# Targets at 1,000 issues: full build <= 10 min, one-issue rebuild <= 5 s,
# peak memory <= 200 MB, a common word's search <= 100 KB and <= 300 ms.
#   bench/issue_shelf.sh [BUILD_DIR] [ISSUES]   (BUILD_DIR default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build/release}")
issues=${2:-1000}
tool="$build/tools/issue/velmira-issue"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=(taskset -c 0-3)

# timed WHAT ARGS...: runs the shelf, says its time and largest process.
timed() {
  local what=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "${pin[@]}" "$tool" shelf "$@" -j 4 >"$work/out" 2>/dev/null
  read -r seconds kilobytes <"$work/time"
  printf '%s: %s s, peak %.0f MB; %s\n' "$what" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" \
    "$(cat "$work/out")"
}

sizes() {  # SITE: the index's bytes against the text's
  python3 - "$1" <<'PY'
import glob, json, os, sys
site = sys.argv[1]
text = sum(len(p["text"].encode()) for f in glob.glob(f"{site}/issues/*/edition.json")
           for a in json.load(open(f))["articles"] for p in a["pages"])
files = [f for f in glob.glob(f"{site}/search/**/*.json", recursive=True)]
index = sum(os.path.getsize(f) for f in files)
print(f"text {text / 1e6:.2f} MB, index {index / 1e6:.2f} MB in {len(files)} files "
      f"({index / text:.1f} x the text)")
PY
}

"$tool" new "$work/template" >/dev/null
made=$(python3 "$top/bench/shelf_corpus.py" "$work/template" "$work/shelf" "$issues" | tail -1)
echo "$made"
once=$(echo "$made" | sed 's/.*the first \([0-9]*\) issues.*/\1/')
timed "full build of $issues issues" "$work/shelf" "$work/site"
sizes "$work/site"
middle=$(printf 'numer-%05d' $(((issues + 1) / 2)))
article="$work/shelf/$middle/articles/odr.txt"
cp "$article" "$work/odr.txt"
for change in changed "changed back" "changed again"; do
  if [ "$change" = "changed back" ]; then
    cp "$work/odr.txt" "$article"
  else
    echo "Jeszcze jedno zdanie, dopisane do numeru." >>"$article"
  fi
  timed "rebuild after $middle/articles/odr.txt $change" "$work/shelf" "$work/site"
done
python3 "$top/bench/shelf_search.py" "$work/site" 9 60 nie plik można użytkownika zrodlo \
  "nie jest" "plik użytkownika" "można plik"
du -sh --apparent-size "$work/site" | sed 's/\t.*/ in all (apparent size)/'
echo
echo "the first issues, whose text does not repeat:"
rm -rf "$work/site"
mkdir "$work/once"
for folder in $(ls "$work/shelf" | head -n "$once"); do mv "$work/shelf/$folder" "$work/once/"; done
timed "full build of $(ls "$work/once" | wc -l) issues" "$work/once" "$work/site"
sizes "$work/site"
