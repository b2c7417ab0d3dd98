#!/usr/bin/env python3
"""What the shelf's search page fetches for each word, as search.js does:
the word's part, the first chunk of each stem's hits, the issue parts of the
hits shown; in bytes as stored and gzipped, and the time at a link of MBIT
Mbit/s and RTT ms a round trip (one trip for the part, one for the chunks
together, one for each issue part in turn).
   bench/shelf_search.py SITE MBIT RTT WORD..."""
import gzip
import json
import os
import sys
import unicodedata

site, mbit, rtt, words = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]
KEY, PER_PART = 3, 64  # as the page's words say (search.html)


def fold(word):
    word = word.lower().replace("ł", "l")
    return "".join(c for c in unicodedata.normalize("NFD", word) if unicodedata.category(c) != "Mn")


def safe(folded):
    if all(c in "abcdefghijklmnopqrstuvwxyz0123456789" for c in folded):
        return folded
    return "x" + folded.encode().hex()


def read(path, fetched):
    full = os.path.join(site, path)
    if not os.path.exists(full):
        return None
    data = open(full, "rb").read()
    fetched.setdefault(path, (len(data), len(gzip.compress(data, 6))))
    return json.loads(data)


for word in words:
    fetched, trips = {}, 0
    folded = fold(word)
    part = read(f"search/w/{safe(folded[:KEY])}.json", fetched)
    trips += 1
    stems = [folded]
    if part and folded in part["f"]:
        stems = part["f"][folded]
    elif part and folded not in part["s"] and len(folded) >= KEY:
        stems = sorted({folded} | {s for f, l in part["f"].items() if f.startswith(folded) for s in l}
                       | {s for s in part["s"] if s.startswith(folded)})
    hits, count, chunked = [], 0, False
    for stem in stems:
        p = read(f"search/w/{safe(stem[:KEY])}.json", fetched) or {"s": {}}
        entry = p["s"].get(stem)
        if not entry:
            continue
        count += entry["n"]
        if "h" in entry:
            hits += entry["h"]
        else:
            chunked = True
            hits += read(f"search/h/{safe(stem)}-0.json", fetched)
    trips += 1 if chunked else 0
    parts = sorted({h[0] // PER_PART for h in hits})
    for k in parts:
        read(f"search/i/{k}.json", fetched)
    trips += len(parts)
    raw = sum(r for r, _ in fetched.values())
    zipped = sum(z for _, z in fetched.values())
    seconds = trips * rtt / 1000 + zipped * 8 / (mbit * 1e6)
    print(f"search {word}: {count} pages hold it, {len(hits)} shown first; {len(fetched)} files, "
          f"{raw / 1000:.1f} KB ({zipped / 1000:.1f} KB gzipped), {trips} round trips: "
          f"{seconds * 1000:.0f} ms at {mbit:g} Mbit/s and {rtt:g} ms")
