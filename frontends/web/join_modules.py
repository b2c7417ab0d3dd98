#!/usr/bin/env python3
"""Joins the web page's ES modules into one classic script, so that a visit
fetches one file as before: each module once, after the modules it imports,
its imports and the word `export` left out, its whole-line comments and
blank lines too, all in one function's scope.

    join_modules.py ENTRY OUTPUT

ENTRY is the page's first module; the others are found from its imports
(`import {A, B} from './name.js';`, the only form the page uses). An import
of a name its module does not export, a cycle, or two modules declaring the
same name at their top level is an error naming the files.
"""

import os
import re
import sys

IMPORT = re.compile(r"^import \{([^}]*)\} from '\./([\w.-]+\.js)';[ \t]*\n", re.M)
DECLARATION = re.compile(r"^(export )?(?:async function|function|const|let|class) ([\w$]+)", re.M)


class JoinError(Exception):
    pass


def read_module(path):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    imports = []
    for match in IMPORT.finditer(text):
        names = [name.strip() for name in match.group(1).split(",") if name.strip()]
        for name in names:
            if not re.fullmatch(r"[\w$]+", name):
                raise JoinError(f"{path}: import of '{name}': only plain names are joined")
        imports.append((match.group(2), names))
    body = IMPORT.sub("", text)
    for number, line in enumerate(body.split("\n"), 1):
        if re.match(r"^(import|export)\b", line) and not DECLARATION.match(line):
            raise JoinError(f"{path}: '{line.strip()}': only plain imports and exported "
                            "declarations are joined")
    declared = [name for _, name in DECLARATION.findall(body)]
    exported = {name for export, name in DECLARATION.findall(body) if export}
    return {"imports": imports, "body": body, "declared": declared, "exported": exported}


def join(entry):
    folder = os.path.dirname(os.path.abspath(entry))
    modules = {}
    order = []

    def visit(name, path_here):
        if name in modules:
            if modules[name] is None:
                raise JoinError(f"{name}: imported in a cycle: {' -> '.join(path_here + [name])}")
            return
        modules[name] = None
        module = read_module(os.path.join(folder, name))
        for imported, names in module["imports"]:
            visit(imported, path_here + [name])
            missing = [n for n in names if n not in modules[imported]["exported"]]
            if missing:
                raise JoinError(f"{name}: {', '.join(missing)} not exported by {imported}")
        modules[name] = module
        order.append(name)

    visit(os.path.basename(entry), [])
    owners = {}
    for name in order:
        for declared in modules[name]["declared"]:
            if declared in owners:
                raise JoinError(f"{name}: '{declared}' is declared by {owners[declared]} too")
            owners[declared] = name
    lines = []
    for name in order:
        for line in modules[name]["body"].split("\n"):
            stripped = line.strip()
            if not stripped or stripped.startswith("//"):
                continue
            lines.append(line[len("export "):] if line.startswith("export ") else line)
    return ("// Made by the build from the page's modules (frontends/web/page/).\n"
            "'use strict';\n(() => {\n" + "\n".join(lines) + "\n})();\n")


def main():
    if len(sys.argv) != 3:
        print("usage: join_modules.py ENTRY OUTPUT", file=sys.stderr)
        return 64
    entry, output = sys.argv[1:]
    try:
        script = join(entry)
    except (JoinError, OSError) as error:
        print(f"join_modules.py: {error}", file=sys.stderr)
        return 1
    temporary = f"{output}.tmp"
    with open(temporary, "w", encoding="utf-8") as file:
        file.write(script)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
