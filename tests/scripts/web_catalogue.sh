#!/usr/bin/env bash
# The web page's catalogue converter: a po file's translated texts as JSON
# (escapes and continued strings read, fuzzy, untranslated and obsolete
# entries left out), the Plural-Forms rule as a tree that chooses the forms
# gettext's own reading of the rule chooses, and a rule it cannot read named
# with the file.
set -uo pipefail
src=${VELMIRA_SOURCE_DIR:?}
source "$(dirname "$0")/support/checks.sh"
make_work
convert="$src/frontends/web/po_to_catalogue.py"

cat >"$work/xx.po" <<'PO'
msgid ""
msgstr ""
"Language: xx\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#. a comment
#: page.js:1
msgid "Say \"%s\"\n"
"on two lines"
msgstr "Rzecz \"%s\"\n"
"w dwóch\tliniach"

#, fuzzy, javascript-format
msgid "Not checked"
msgstr "Niesprawdzone"

msgid "Untranslated"
msgstr ""

#, c-format
msgid "%d file"
msgid_plural "%d files"
msgstr[0] "%d plik"
msgstr[1] "%d pliki"

#~ msgid "Gone"
#~ msgstr "Nie ma"
PO
python3 "$convert" "$work/xx.po" "$work/xx.json" || fail "xx.po not converted"
expected='{"language":"xx","messages":{"%d file":["%d plik","%d pliki"],"Say \"%s\"\non two lines":"Rzecz \"%s\"\nw dwóch\tliniach"},"plural":["!=","n",1]}'
[ "$(cat "$work/xx.json")" = "$expected" ] || fail "xx.json: $(cat "$work/xx.json")"

# Only the texts used: those of a .pot (the page's script), and those a
# program holds as C strings (a text that is only the start of one is not).
printf 'msgid ""\nmsgstr ""\n\nmsgid "Say \\"%%s\\"\\n"\n"on two lines"\nmsgstr ""\n' >"$work/page.pot"
printf 'x\0%%d file\0%%d files\0Untranslated\0' >"$work/program.wasm"
printf 'msgid "Say"\nmsgstr "Rzecz"\n' >>"$work/xx.po"
python3 "$convert" "$work/xx.po" "$work/used.json" "$work/page.pot" "$work/program.wasm" ||
  fail "xx.po not converted for the texts used"
[ "$(cat "$work/used.json")" = "$expected" ] || fail "used.json: $(cat "$work/used.json")"
python3 "$convert" "$work/xx.po" "$work/program.json" "$work/program.wasm" || fail "xx.po not converted"
expected='{"language":"xx","messages":{"%d file":["%d plik","%d pliki"]},"plural":["!=","n",1]}'
[ "$(cat "$work/program.json")" = "$expected" ] || fail "program.json: $(cat "$work/program.json")"

# Each language's rule as a tree chooses gettext's form, and so do the rules
# of languages with more forms, for counts where the forms change and far
# beyond.
while read -r language; do
  python3 "$convert" "$src/po/$language.po" "$work/$language.json" || fail "$language.po not converted"
done <"$src/po/LINGUAS"
python3 - "$convert" "$src/po/LINGUAS" "$work" <<'PY' || fail "the rules' trees"
import gettext, importlib.util, json, re, subprocess, sys
sys.dont_write_bytecode = True  # nothing written beside the sources
found = importlib.util.spec_from_file_location("converter", sys.argv[1])
converter = importlib.util.module_from_spec(found)
found.loader.exec_module(converter)
rules = {
    "ru": "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
    "ar": "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
    "ga": "n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4",
    "sl": "(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3)",
    "cs": "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2",
    "ro": "(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2)",
    "mixed": "n*2+1 > 7 - n/2 || !(n%3) && n != 4",
}
# The tree of each rule: the languages' from their JSON, the others parsed.
cases = [(rule, converter.parse_plural(rule)) for rule in rules.values()]
for language in open(sys.argv[2]).read().split():
    po = f"{sys.argv[2].rsplit('/', 1)[0]}/{language}.po"
    header = subprocess.run(["msgcat", "--no-wrap", po], capture_output=True, text=True,
                            check=True).stdout
    rule = re.search(r'plural=([^;"]*)', header).group(1)
    cases.append((rule, json.load(open(f"{sys.argv[3]}/{language}.json"))["plural"]))
def value(node, n):
    if node == "n": return n
    if isinstance(node, int): return node
    operator, *operands = node
    at = lambda i: value(operands[i], n)
    if operator == "?:": return at(1) if at(0) else at(2)
    if operator == "!": return int(not at(0))
    if operator == "||": return int(bool(at(0) or at(1)))
    if operator == "&&": return int(bool(at(0) and at(1)))
    binary = {"==": lambda a, b: int(a == b), "!=": lambda a, b: int(a != b),
              "<": lambda a, b: int(a < b), ">": lambda a, b: int(a > b),
              "<=": lambda a, b: int(a <= b), ">=": lambda a, b: int(a >= b),
              "+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
              "/": lambda a, b: a // b, "%": lambda a, b: a % b}
    return binary[operator](at(0), at(1))
counts = list(range(0, 1000)) + [1001, 1012, 1022, 1111, 10**6 + 2]
failed = False
for rule, tree in cases:
    gettexts = gettext.c2py(rule)
    wrong = [n for n in counts if value(tree, n) != gettexts(n)]
    if wrong:
        print(f"{rule}: forms differ from gettext's for {wrong[:10]}", file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY
# A rule that is not C's arithmetic of n is refused, naming the file.
sed 's/plural=(n != 1);/plural=n >> 1;/' "$work/xx.po" >"$work/bad.po"
said=$(python3 "$convert" "$work/bad.po" "$work/bad.json" 2>&1) && fail "bad.po was converted"
case "$said" in
  *bad.po:*"plural rule"*) ;;
  *) fail "bad.po's error: $said" ;;
esac
[ -e "$work/bad.json" ] && fail "bad.json was written"
finish web_catalogue
