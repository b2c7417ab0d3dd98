#!/usr/bin/env python3
"""Makes a shelf of generated issues for bench/issue_shelf.sh: COUNT source
folders (copies of TEMPLATE, a folder velmira-issue new made) whose nine
articles are Polish text from the system's message catalogues (the msgstr
of every .mo under /usr/share/locale/pl), as paragraphs, and whose issue.ini
gives a name and a date. The text is taken in order and starts again when it
runs out, so a shelf larger than the catalogues repeats it; the last line of
the output says how many issues the text covers once.
   bench/shelf_corpus.py TEMPLATE OUT COUNT [ARTICLE_CHARS]"""
import datetime
import glob
import os
import re
import shutil
import subprocess
import sys

template, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
article_chars = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
articles = ["mk2", "fif", "tim", "mnt", "lis", "zab", "dow", "odr", "now"]


def catalogue_texts():
    seen, texts = set(), []
    for mo in sorted(glob.glob("/usr/share/locale/pl/LC_MESSAGES/*.mo")):
        po = subprocess.run(["msgunfmt", "--no-wrap", mo], capture_output=True, text=True).stdout
        for line in po.splitlines():
            match = re.match(r'msgstr(?:\[\d\])? "(.*)"$', line)
            if not match:
                continue
            text = match.group(1).replace("\\n", " ").replace('\\"', '"')
            # Printf directives and markup are no words of the text.
            text = re.sub(r"%[-+ #0-9.*]*[a-zA-Z]+|\\[a-z]|<[^>]*>|[_&~]", " ", text)
            text = " ".join(text.split())
            if len(re.findall(r"\w", text)) >= 8 and text not in seen:
                seen.add(text)
                texts.append(text)
    return texts


texts = catalogue_texts()
corpus = sum(len(t.encode()) for t in texts)
at = 0
os.makedirs(out, exist_ok=True)
day = datetime.date(1995, 2, 1)
once = count
for n in range(count):
    if at >= len(texts) and once == count:
        once = n
    folder = os.path.join(out, f"numer-{n + 1:05d}")
    shutil.copytree(template, folder, ignore=shutil.ignore_patterns("issue", ".velmira-issue-build"))
    for stem in articles:
        paragraphs, size = [], 0
        while size < article_chars:
            # A few messages to a paragraph, as sentences.
            paragraph = " ".join(texts[(at + i) % len(texts)].rstrip(".") + "." for i in range(6))
            paragraphs.append(paragraph)
            size += len(paragraph)
            at += 6
        with open(os.path.join(folder, "articles", stem + ".txt"), "w") as file:
            file.write("\n\n".join(paragraphs) + "\n")
    ini = open(os.path.join(folder, "issue.ini")).read()
    ini = re.sub(r"(?m)^name = .*$", f"name = Velmira #{n + 1}", ini)
    ini = re.sub(r"(?m)^farewell = .*$", f"farewell = Velmira #{n + 1}", ini)
    ini = re.sub(r"(?m)^text = .*$", "text = flow\ndate = " +
                 (day + datetime.timedelta(days=7 * n)).isoformat(), ini)
    open(os.path.join(folder, "issue.ini"), "w").write(ini)
print(f"{count} issues, {corpus} bytes of distinct text in {len(texts)} paragraphs; "
      f"the first {once} issues hold it once")
