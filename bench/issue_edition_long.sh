#!/usr/bin/env bash
# velmira-issue edition of a long issue on one core: nine articles of PAGES
# pages each (default 73, some 660 pages in all) of Polish prose from the
# system's message catalogues, the best and the median of RUNS runs (default
# 3) in ms an article page, and the peak memory of the tool and of its
# velmira for issues of 10 pages an article, PAGES, and 99 (the most an
# article holds). Targets: about the same peak at every length, and under
# 10.5 ms a page.
#   bench/issue_edition_long.sh [BUILD_DIR] [PAGES] [RUNS]   (BUILD_DIR default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
pages=${2:-73}
runs=${3:-3}
source "$top/bench/tool_bench_session.sh"
command -v msgunfmt >/dev/null || { echo "no msgunfmt (gettext): cannot make the issue's text" >&2; exit 1; }
catalogues=(/usr/share/locale/pl/LC_MESSAGES/*.mo)
[ -e "${catalogues[0]}" ] || { echo "no Polish message catalogues in /usr/share/locale/pl" >&2; exit 1; }

# make_issue DIR PAGES: the sample's sources with every article PAGES pages
# (20 lines a page) of the catalogues' translations, filled to 44 columns
# (the font's stand-ins, ... for …, may lengthen a line),
# built into DIR/issue.
make_issue() {
  "$tool" new "$1" >/dev/null
  python3 - "$1/articles" "$2" "${catalogues[@]}" <<'EOF'
import subprocess, sys, textwrap
folder, pages, catalogues = sys.argv[1], int(sys.argv[2]), sys.argv[3:]

def texts():
    for catalogue in catalogues:
        po = subprocess.run(["msgunfmt", catalogue], capture_output=True, text=True).stdout
        parts = None
        for line in po.splitlines() + [""]:
            if line.startswith("msgstr"):
                parts = [line.split(" ", 1)[1]]
            elif parts is not None and line.startswith('"'):
                parts.append(line)
            elif parts is not None:
                text = "".join(part[1:-1] for part in parts)
                text = text.replace("\\n", " ").replace("\\t", " ").replace('\\"', '"').replace("\\\\", "\\")
                if text.strip():
                    yield " ".join(text.split())
                parts = None

source = texts()
for name in ["mk2", "fif", "tim", "mnt", "lis", "zab", "dow", "odr", "now"]:
    lines = []
    while len(lines) < pages * 20:
        lines += textwrap.wrap(next(source), 44)
    with open(f"{folder}/{name}.txt", "w") as article:
        article.write("\n".join(lines[: pages * 20]) + "\n")
EOF
  "$tool" build "$1" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; return 1; }
}

# peaks ISSUE SITE: the edition's peak resident memory (VmHWM), the tool's
# and its velmira's, in MB, read from /proc while it runs (a millisecond
# apart, so a peak in the last millisecond may be missed).
peaks() {
  rm -rf "$2"
  "${pin[@]}" "$tool" edition "$1" "$2" >/dev/null 2>"$work/run.err" &
  local pid=$! tool_kb=0 child_kb=0 key value child
  while [ -e "/proc/$pid/status" ]; do
    while read -r key value _; do
      [ "$key" = VmHWM: ] && ((value > tool_kb)) && tool_kb=$value
    done 2>/dev/null <"/proc/$pid/status" || true
    for child in $(cat "/proc/$pid/task/$pid/children" 2>/dev/null); do
      while read -r key value _; do
        [ "$key" = VmHWM: ] && ((value > child_kb)) && child_kb=$value
      done 2>/dev/null <"/proc/$child/status" || true
    done
    sleep 0.001
  done
  wait "$pid" || { echo "failed: edition of $1" >&2; cat "$work/run.err" >&2; return 1; }
  awk -v t="$tool_kb" -v c="$child_kb" 'BEGIN { printf "tool %.1f MB, velmira %.1f MB", t / 1024, c / 1024 }'
}

screens() {
  find "$1/pictures" -name '*-*.png' | wc -l
}

make_issue "$work/long" "$pages"
rm -rf "$work/site"
"$tool" edition "$work/long/issue" "$work/site" >/dev/null
count=$(screens "$work/site")
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/site"
  nanos "${pin[@]}" "$tool" edition "$work/long/issue" "$work/site"
done | sort -n | awk -v n="$count" '{ t[NR] = $1 / 1e6 / n }
  END { printf "edition of %d article pages: best %.2f ms a page, median %.2f ms a page\n", n, t[1], t[int((NR + 1) / 2)] }'
for each in 10 "$pages" 99; do
  rm -rf "$work/issue$each"
  make_issue "$work/issue$each" "$each"
  peak=$(peaks "$work/issue$each/issue" "$work/site$each")
  printf 'peak memory at %d article pages: %s\n' "$(screens "$work/site$each")" "$peak"
  rm -rf "$work/issue$each" "$work/site$each"
done
