#!/usr/bin/env python3
"""The web page's catalogue of one language from its po/LANG.po, as JSON.

    po_to_catalogue.py LANG.po OUT.json [USED...]

With USED files, only the texts they use are kept, so that the page fetches
its own texts and not the tools': a .pot file uses its texts (the page's
script, gathered by xgettext), any other file each text it holds as a C
string, its bytes and a NUL (the compiled program).

The page (page.js) and the C++ compiled into it look their texts up there:
{"language": "pl", "plural": TREE, "messages": {ENGLISH: TEXT or [FORMS]}},
where a plural text is keyed by its English singular and TREE is the
Plural-Forms rule parsed, so the page needs no eval (its CSP forbids it):
"n", a number, or [OPERATOR, OPERAND...] with C's operators ("?:" for the
conditional). Fuzzy and untranslated texts are left out: the page shows
English for them, as gettext does.
"""

import json
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}


def unquote(text, where):
    if not (len(text) >= 2 and text[0] == '"' and text[-1] == '"'):
        raise ValueError(f"{where}: a quoted string was expected")
    out = []
    i = 1
    while i < len(text) - 1:
        c = text[i]
        if c == "\\":
            i += 1
            if text[i] not in ESCAPES:
                raise ValueError(f"{where}: unknown escape \\{text[i]}")
            out.append(ESCAPES[text[i]])
        else:
            out.append(c)
        i += 1
    return "".join(out)


FIELD = re.compile(r"(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(.*)")


def read_po(path):
    """The entries of a po file: dicts of their fields (msgid, msgid_plural,
    msgstr or msgstr[N]) and whether they are fuzzy; obsolete ones left out.
    An entry ends at a blank line, as msgmerge writes them."""
    entries = []
    entry = {}
    field = None
    with open(path, encoding="utf-8") as po:
        for number, raw in enumerate(po, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                if "msgid" in entry:
                    entries.append(entry)
                entry, field = {}, None
            elif line.startswith("#,"):
                entry["fuzzy"] = "fuzzy" in line[2:].replace(",", " ").split()
            elif line.startswith("#"):
                continue  # comments, references and obsolete entries
            elif line.startswith('"'):
                if field is None:
                    raise ValueError(f"{where}: a string outside any field")
                entry[field] += unquote(line, where)
            else:
                match = FIELD.fullmatch(line)
                if not match:
                    raise ValueError(f"{where}: not a po line: {line}")
                field = match.group(1)
                entry[field] = unquote(match.group(2), where)
    if "msgid" in entry:
        entries.append(entry)
    return entries


TOKEN = re.compile(r"\s*(\d+|n|\|\||&&|==|!=|<=|>=|[-+*/%<>!?:()])")
# Binary operators from the loosest to the tightest, as in C.
LEVELS = [["||"], ["&&"], ["==", "!="], ["<", ">", "<=", ">="], ["+", "-"], ["*", "/", "%"]]


def parse_plural(text):
    """The Plural-Forms rule as a tree; an error for anything but C's
    arithmetic, comparisons and conditionals of n."""
    tokens = []
    at = 0
    text = text.strip().rstrip(";")
    while at < len(text):
        match = TOKEN.match(text, at)
        if not match:
            raise ValueError(f"plural rule: cannot read '{text[at:]}'")
        tokens.append(match.group(1))
        at = match.end()
        while at < len(text) and text[at].isspace():
            at += 1
    position = 0

    def peek():
        return tokens[position] if position < len(tokens) else None

    def take(expected=None):
        nonlocal position
        token = peek()
        if token is None or (expected and token != expected):
            raise ValueError(f"plural rule: '{expected or 'more'}' expected in '{text}'")
        position += 1
        return token

    def conditional():
        test = binary(0)
        if peek() != "?":
            return test
        take("?")
        yes = conditional()
        take(":")
        return ["?:", test, yes, conditional()]

    def binary(level):
        if level == len(LEVELS):
            return unary()
        left = binary(level + 1)
        while peek() in LEVELS[level]:
            left = [take(), left, binary(level + 1)]
        return left

    def unary():
        token = take()
        if token == "!":
            return ["!", unary()]
        if token == "(":
            inner = conditional()
            take(")")
            return inner
        if token == "n":
            return "n"
        if token.isdigit():
            return int(token)
        raise ValueError(f"plural rule: unexpected '{token}' in '{text}'")

    tree = conditional()
    if peek() is not None:
        raise ValueError(f"plural rule: unexpected '{peek()}' in '{text}'")
    return tree


def used_texts(paths):
    """A test of whether a text is used in one of paths (see above)."""
    texts = set()
    programs = []
    for path in paths:
        if path.endswith(".pot"):
            texts.update(entry["msgid"] for entry in read_po(path))
        else:
            with open(path, "rb") as program:
                programs.append(program.read())
    return lambda text: text in texts or any(
        text.encode("utf-8") + b"\0" in program for program in programs)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: po_to_catalogue.py LANG.po OUT.json [USED...]")
    source, output, *used = sys.argv[1:]
    try:
        is_used = used_texts(used) if used else lambda text: True
        entries = read_po(source)
        header = next((e["msgstr"] for e in entries if e["msgid"] == ""), "")
        fields = dict(line.split(":", 1) for line in header.split("\n") if ":" in line)
        language = fields.get("Language", "").strip()
        rule = re.search(r"plural=(.*)", fields.get("Plural-Forms", "plural=n != 1;"))
        plural = parse_plural(rule.group(1))
        messages = {}
        for entry in entries:
            if (entry["msgid"] == "" or entry.get("fuzzy") or "msgctxt" in entry or
                    not is_used(entry["msgid"])):
                continue
            if "msgid_plural" in entry:
                forms = []
                while f"msgstr[{len(forms)}]" in entry:
                    forms.append(entry[f"msgstr[{len(forms)}]"])
                if forms and all(forms):
                    messages[entry["msgid"]] = forms
            elif entry.get("msgstr"):
                messages[entry["msgid"]] = entry["msgstr"]
    except (OSError, ValueError, KeyError) as error:
        sys.exit(f"{source}: {error}")
    if not language:
        sys.exit(f"{source}: the header names no Language")
    with open(output, "w", encoding="utf-8") as out:
        json.dump({"language": language, "plural": plural, "messages": messages}, out,
                  ensure_ascii=False, separators=(",", ":"), sort_keys=True)
        out.write("\n")


if __name__ == "__main__":
    main()
