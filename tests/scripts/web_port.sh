#!/usr/bin/env bash
# scripts/web.sh and scripts/serve_web.js refuse a port they cannot serve on
# before anything else (no package installed, no build): they name it, show
# their usage and end with status 64.
set -uo pipefail
top=$VELMIRA_SOURCE_DIR
source "$(dirname "$0")/support/checks.sh"
make_work

# refused WHAT COMMAND...: COMMAND ends with 64, naming WHAT and its usage.
refused() {
  local what=$1
  shift
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  [ "$status" -eq 64 ] || fail "$*: status $status, want 64 ($(cat "$work/err"))"
  grep -qF -- "$what" "$work/err" || fail "$*: does not name $what: $(cat "$work/err")"
  grep -q '^usage: ' "$work/err" || fail "$*: shows no usage: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$*: printed $(cat "$work/out")"
}

for port in abc 99999 0 65536 -1 8080x; do
  refused "'$port' is not a port" bash "$top/scripts/web.sh" "$port"
  if command -v node >/dev/null; then
    refused "'$port' is not a port" node "$top/scripts/serve_web.js" "$work" "$port"
  fi
done
refused "one port at most" bash "$top/scripts/web.sh" 8000 8001
echo "ok: bad ports named, with the usage and status 64"
finish web_port
