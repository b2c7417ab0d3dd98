#!/usr/bin/env python3
"""What the shelf's search page fetches for each query, as search.js does,
in bytes as stored and gzipped, and the time at a link of MBIT Mbit/s and
RTT ms a round trip. A query of one word: its part, the first chunk of each
stem's hits together, the issue parts of the hits shown, one after another.
A query of several words (quoted: "nie jest") is measured twice: as the page
did before (every chunk of every stem, one after another) and as it does
now (the pieces of the word with the fewest hits give issue ranges, taken
one, two, four... at once, and of the other words only the chunks that span
those issues, until a chunk's worth of pages is found).
   bench/shelf_search.py SITE MBIT RTT QUERY..."""
import gzip
import json
import os
import re
import sys
import unicodedata

site, mbit, rtt, queries = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]
KEY, PER_PART, PER_CHUNK = 3, 64, 100  # as the page's words say (search.html)


def fold(word):
    word = word.lower().replace("ł", "l")
    return "".join(c for c in unicodedata.normalize("NFD", word) if unicodedata.category(c) != "Mn")


def safe(folded):
    if all(c in "abcdefghijklmnopqrstuvwxyz0123456789" for c in folded):
        return folded
    return "x" + folded.encode().hex()


class Fetches:
    def __init__(self):
        self.files, self.trips = {}, 0

    def read(self, path):
        full = os.path.join(site, path)
        if not os.path.exists(full):
            return None
        data = open(full, "rb").read()
        self.files.setdefault(path, (len(data), len(gzip.compress(data, 6))))
        return json.loads(data)

    def part(self, stem):
        return self.read(f"search/w/{safe(stem[:KEY])}.json") or {"f": {}, "s": {}}

    def chunk(self, stem, k):
        return self.read(f"search/h/{safe(stem)}-{k}.json") or []

    def report(self, what, found):
        raw = sum(r for r, _ in self.files.values())
        zipped = sum(z for _, z in self.files.values())
        seconds = self.trips * rtt / 1000 + zipped * 8 / (mbit * 1e6)
        print(f"{what}: {found}; {len(self.files)} files, "
              f"{raw / 1000:.1f} KB ({zipped / 1000:.1f} KB gzipped), {self.trips} round trips: "
              f"{seconds * 1000:.0f} ms at {mbit:g} Mbit/s and {rtt:g} ms")


def stems_of(word, fetches):
    folded = fold(word)
    part = fetches.part(folded)
    if folded in part["f"]:
        return part["f"][folded]
    if folded in part["s"] or len(folded) < KEY:
        return [folded]
    return sorted({folded} | {s for f, l in part["f"].items() if f.startswith(folded) for s in l}
                  | {s for s in part["s"] if s.startswith(folded)})


def page_key(hit):
    return (hit[0], hit[1], hit[2])


def merge(lists):
    pages = {}
    for hits in lists:
        for hit in hits:
            pages.setdefault(page_key(hit), hit)
    return sorted(pages.values(), key=page_key)


def show(hits, fetches):  # one trip for each issue part, in turn
    parts = sorted({h[0] // PER_PART for h in hits})
    for k in parts:
        fetches.read(f"search/i/{k}.json")
    fetches.trips += len(parts)


def one_word(word):
    fetches = Fetches()
    stems = stems_of(word, fetches)
    fetches.trips += 1
    hits, count, chunked = [], 0, False
    for stem in stems:
        entry = fetches.part(stem)["s"].get(stem)
        if not entry:
            continue
        count += entry["n"]
        if "h" in entry:
            hits += entry["h"]
        else:
            chunked = True
            hits += fetches.chunk(stem, 0)
    fetches.trips += 1 if chunked else 0
    hits = merge([hits])
    show(hits, fetches)
    fetches.report(f"search {word}", f"{count} pages hold it, {len(hits)} shown first")


def every_word_before(words):
    fetches = Fetches()
    stems = [stems_of(word, fetches) for word in words]
    fetches.trips += 1
    pages, longest = [], 0
    for word_stems in stems:
        lists, trips = [], 0
        for stem in word_stems:
            entry = fetches.part(stem)["s"].get(stem)
            if not entry:
                continue
            if "h" in entry:
                lists.append(entry["h"])
            else:
                lists += [fetches.chunk(stem, k) for k in range(entry["c"])]
                trips += entry["c"]
        longest = max(longest, trips)  # the words at once, each stem's chunks one after another
        pages.append(merge(lists))
    fetches.trips += longest
    keys = [{page_key(h) for h in p} for p in pages[1:]]
    found = [h for h in pages[0] if all(page_key(h) in k for k in keys)]
    show(found, fetches)
    fetches.report(f"search {' '.join(words)} (before)", f"{len(found)} pages hold them all")


def every_word_now(words):
    fetches = Fetches()
    stems = [stems_of(word, fetches) for word in words]
    fetches.trips += 1
    pieces, counts = [], []
    for word_stems in stems:
        word_pieces, count = [], 0
        for stem in word_stems:
            entry = fetches.part(stem)["s"].get(stem)
            if not entry:
                continue
            count += entry["n"]
            if "h" in entry:
                issues = [h[0] for h in entry["h"]]
                word_pieces.append((min(issues), max(issues), stem, None, entry["h"]))
            else:
                word_pieces += [(entry["k"][k], entry["k"][k + 1], stem, k, None)
                                for k in range(entry["c"])]
        pieces.append(word_pieces)
        counts.append(count)
    ranges = sorted(pieces[counts.index(min(counts))], key=lambda p: p[0])

    def pages_in(first, last):
        pages = []
        for word_pieces in pieces:
            lists = [inline if k is None else fetches.chunk(stem, k)
                     for start, end, stem, k, inline in word_pieces if start <= last and end >= first]
            pages.append(merge([[h for h in hits if first <= h[0] <= last] for hits in lists]))
        keys = [{page_key(h) for h in p} for p in pages[1:]]
        return [h for h in pages[0] if all(page_key(h) in k for k in keys)]

    found, shown, at, batch = [], set(), 0, 1
    while at < len(ranges) and len(found) < PER_CHUNK:
        taken = ranges[at:at + batch]
        at += len(taken)
        batch *= 2
        fetched_before = len(fetches.files)
        for start, end, *_ in taken:
            for hit in pages_in(start, end):
                if page_key(hit) not in shown:
                    shown.add(page_key(hit))
                    found.append(hit)
        fetches.trips += 1 if len(fetches.files) > fetched_before else 0
    show(found, fetches)
    fetches.report(f"search {' '.join(words)} (now)", f"{len(found)} pages shown first" +
                   (", more on asking" if at < len(ranges) else ", all there are"))


for query in queries:
    words = re.findall(r"\w+", query)
    if len(words) == 1:
        one_word(words[0])
    elif len(words) > 1:
        every_word_before(words)
        every_word_now(words)
