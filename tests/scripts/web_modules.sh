#!/usr/bin/env bash
# The joiner of the web page's modules: each module once, after those it
# imports, with its imports, the word export, whole-line comments and blank
# lines left out, in one function; a cycle, a name two modules declare, an
# import of a name not exported, a form of import it does not join and a
# missing module are refused, naming the files, and nothing is written.
set -uo pipefail
src=${VELMIRA_SOURCE_DIR:?}
source "$(dirname "$0")/support/checks.sh"
make_work
join="$src/frontends/web/join_modules.py"

mkdir "$work/ok"
cat >"$work/ok/main.js" <<'JS'
// The entry.
import {Twice} from './twice.js';
import {kBase, Shown} from './base.js';

Shown(Twice(kBase));  // kept: not a whole-line comment
JS
cat >"$work/ok/twice.js" <<'JS'
import {kBase} from './base.js';

// Twice the value.
export function Twice(value) {
  const local = kBase;
  return 2 * value + local - kBase;
}
JS
cat >"$work/ok/base.js" <<'JS'
export const kBase = 21;
let shown = null;

export async function Shown(value) {
    // indented comment
  shown = `${value} // in a string`;
}
JS
python3 "$join" "$work/ok/main.js" "$work/ok/page.js" || fail "the modules were not joined"
cat >"$work/expected.js" <<'JS'
// Made by the build from the page's modules (frontends/web/page/).
'use strict';
(() => {
const kBase = 21;
let shown = null;
async function Shown(value) {
  shown = `${value} // in a string`;
}
function Twice(value) {
  const local = kBase;
  return 2 * value + local - kBase;
}
Shown(Twice(kBase));  // kept: not a whole-line comment
})();
JS
diff "$work/expected.js" "$work/ok/page.js" >&2 || fail "the joined script differs"

# Each broken set: its modules (name, then text), and what the error names.
refused() {
  local case=$1 expected=$2
  shift 2
  rm -rf "$work/$case"
  mkdir "$work/$case"
  while [ $# -gt 0 ]; do
    printf '%s\n' "$2" >"$work/$case/$1"
    shift 2
  done
  local said
  said=$(python3 "$join" "$work/$case/main.js" "$work/$case/page.js" 2>&1) &&
    fail "$case: joined"
  case "$said" in
    *$expected*) ;;
    *) fail "$case: the error '$said' does not say '$expected'" ;;
  esac
  [ -e "$work/$case/page.js" ] && fail "$case: page.js written"
}
refused cycle "main.js -> a.js -> main.js" \
  main.js "import {A} from './a.js';
export const kMain = A;" \
  a.js "import {kMain} from './main.js';
export const A = 1;"
refused clash "'Same' is declared by a.js too" \
  main.js "import {A} from './a.js';
import {B} from './b.js';" \
  a.js "export const A = 1;
function Same() {}" \
  b.js "export const B = 2;
const Same = 3;"
refused not_exported "main.js: Hidden not exported by a.js" \
  main.js "import {Hidden} from './a.js';" \
  a.js "function Hidden() {}"
refused renamed "import of 'A as B': only plain names" \
  main.js "import {A as B} from './a.js';" \
  a.js "export const A = 1;"
refused namespace "only plain imports and exported declarations" \
  main.js "import * as a from './a.js';" \
  a.js "export const A = 1;"
refused default_export "only plain imports and exported declarations" \
  main.js "export default 1;"
refused missing "gone.js" \
  main.js "import {A} from './gone.js';"
finish web_modules
