// The shelf's search, all in the browser: the query's words folded as the
// index folds them, each word's part of the index fetched (only the parts
// its words live in), its forms taken to their stems, and the pages found
// shown as text, each with a link to the edition's page and to the reader
// at that page.

const words = JSON.parse(document.getElementById('search-words').textContent);
const $ = (id) => document.getElementById(id);

// As the index folds a word: lower case, diacritics dropped, ł as l.
function Fold(word) {
  return word.toLowerCase().replace(/ł/g, 'l').normalize('NFD').replace(/\p{Mn}/gu, '');
}

function SafeName(folded) {
  if (/^[a-z0-9]*$/.test(folded)) return folded;
  return 'x' + [...new TextEncoder().encode(folded)]
    .map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

const PartKey = (folded) => SafeName([...folded].slice(0, words.keyLetters).join(''));

const fetched = new Map();
function FetchJson(path) {
  if (!fetched.has(path)) {
    fetched.set(path, fetch(path).then((response) => response.ok ? response.json() : null,
                                       () => null));
  }
  return fetched.get(path);
}
const Part = (folded) => FetchJson(`search/w/${PartKey(folded)}.json`);

// The stems a word of the query stands for: a form found on the shelf, its
// stems; any other, itself as a stem and as the start of forms and stems.
async function StemsOf(word) {
  const folded = Fold(word);
  const part = await Part(folded);
  if (!part) return [folded];
  if (part.f[folded]) return part.f[folded];
  const stems = new Set([folded]);
  if (part.s[folded] || [...folded].length < words.keyLetters) return [...stems];
  for (const [form, list] of Object.entries(part.f)) {
    if (form.startsWith(folded)) list.forEach((stem) => stems.add(stem));
  }
  for (const stem of Object.keys(part.s)) {
    if (stem.startsWith(folded)) stems.add(stem);
  }
  return [...stems];
}

// A stem's hits: the count, how many chunks, and chunk k's hits.
async function Hits(stem, k) {
  const part = await Part(stem);
  const entry = part && part.s[stem];
  if (!entry) return {count: 0, chunks: 0, hits: []};
  if (entry.h) return {count: entry.n, chunks: 1, hits: entry.h};
  const hits = (await FetchJson(`search/h/${SafeName(stem)}-${k}.json`)) || [];
  return {count: entry.n, chunks: entry.c, hits};
}

// Each stored piece of a stem's hits with the issues it spans: its inline
// hits, or each chunk (k lists each chunk's first issue, then the last).
async function Pieces(stem) {
  const part = await Part(stem);
  const entry = part && part.s[stem];
  if (!entry) return [];
  if (entry.h) {
    const issues = entry.h.map((hit) => hit[0]);
    return [{from: Math.min(...issues), to: Math.max(...issues), hits: async () => entry.h}];
  }
  return [...Array(entry.c).keys()].map((k) => ({
    from: entry.k[k], to: entry.k[k + 1],
    hits: async () => (await FetchJson(`search/h/${SafeName(stem)}-${k}.json`)) || [],
  }));
}

const PageKey = (hit) => `${hit[0]}/${hit[1]}/${hit[2]}`;

// Hits of every stem, merged: one a page, in shelf order.
function Merge(lists) {
  const pages = new Map();
  for (const hits of lists) {
    for (const hit of hits) if (!pages.has(PageKey(hit))) pages.set(PageKey(hit), hit);
  }
  return [...pages.values()].sort((a, b) =>
    a[0] - b[0] || (a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0) || a[2] - b[2]);
}

const Issue = async (number) =>
  ((await FetchJson(`search/i/${Math.floor(number / words.issuesPerPart)}.json`)) || [])[
    number % words.issuesPerPart];

async function ShowHit(hit) {
  const [number, article, page, line] = hit;
  const issue = await Issue(number);
  if (!issue) return;
  const item = document.createElement('li');
  const edition = document.createElement('a');
  edition.href = `${issue.p}${encodeURIComponent(article)}.html#p${page}`;
  edition.textContent = `${issue.n} – ${issue.t[article] || article}, ${words.page} ${page}`;
  edition.lang = 'pl';
  const heading = document.createElement('p');
  heading.append(edition);
  const shown = document.createElement('p');
  shown.className = 'line';
  shown.lang = 'pl';
  shown.textContent = line;
  item.append(heading, shown);
  if (words.reader) {
    const links = document.createElement('p');
    links.className = 'links';
    const reader = document.createElement('a');
    const at = encodeURIComponent(`${article}:${page}`);
    reader.href = `reader/?issue=${encodeURIComponent(`../${issue.p}issue/`)}&at=${at}`;
    reader.textContent = words.readAt;
    links.append(reader);
    item.append(links);
  }
  $('results').append(item);
}

let more = null;

// How many pages hold stem.
async function Count(stem) {
  const part = await Part(stem);
  return part && part.s[stem] ? part.s[stem].n : 0;
}

// Pages holding every word, an issue range at a time: the ranges are the
// pieces of the word with the fewest hits, and of the other words only the
// pieces that span issues of that range are fetched. Each call gives the
// next pages found (about a chunk's worth, in shelf order), taking one
// range, then two at once, then four, so that a sparse match takes few
// round trips; none once every range is done.
function PagesOfAll(stemsOfWords) {
  let ranges = null;
  let piecesOfWords;
  let at = 0;
  const shown = new Set();
  // The pages in range holding every word.
  const PagesIn = async ({from, to}) => {
    const pagesOf = await Promise.all(piecesOfWords.map(async (pieces) => Merge(
      (await Promise.all(pieces.filter((piece) => piece.from <= to && piece.to >= from)
        .map((piece) => piece.hits())))
        .map((hits) => hits.filter((hit) => hit[0] >= from && hit[0] <= to)))));
    const keys = pagesOf.slice(1).map((hits) => new Set(hits.map(PageKey)));
    return pagesOf[0].filter((hit) => keys.every((set) => set.has(PageKey(hit))));
  };
  return async () => {
    if (!ranges) {
      piecesOfWords = await Promise.all(stemsOfWords.map(async (stems) =>
        (await Promise.all(stems.map(Pieces))).flat()));
      const counts = await Promise.all(stemsOfWords.map(async (stems) =>
        (await Promise.all(stems.map(Count))).reduce((sum, count) => sum + count, 0)));
      ranges = [...piecesOfWords[counts.indexOf(Math.min(...counts))]]
        .sort((a, b) => a.from - b.from);
    }
    const found = [];
    for (let batch = 1; at < ranges.length && found.length < words.hitsPerChunk; batch *= 2) {
      const taken = ranges.slice(at, at + batch);
      at += taken.length;
      for (const pages of await Promise.all(taken.map(PagesIn))) {
        for (const hit of pages) {
          if (!shown.has(PageKey(hit))) {
            shown.add(PageKey(hit));
            found.push(hit);
          }
        }
      }
    }
    return {found, left: at < ranges.length};
  };
}

async function Search(query) {
  $('results').replaceChildren();
  $('more').hidden = true;
  const asked = query.match(/[\p{L}\p{N}]+/gu) || [];
  if (!asked.length) {
    $('status').textContent = '';
    return;
  }
  $('status').textContent = words.searching;
  const stemsOfWords = await Promise.all(asked.map(StemsOf));
  let shown;
  let left;
  if (asked.length === 1) {
    let next = 1;
    const chunkCounts = new Map();
    const firsts = await Promise.all(stemsOfWords[0].map((stem) => Hits(stem, 0)));
    stemsOfWords[0].forEach((stem, i) => chunkCounts.set(stem, firsts[i].chunks));
    shown = Merge(firsts.map((found) => found.hits));
    left = () => [...chunkCounts].some(([, chunks]) => chunks > next);
    more = async () => {
      const lists = await Promise.all([...chunkCounts].filter(([, chunks]) => chunks > next)
        .map(async ([stem]) => (await Hits(stem, next)).hits));
      ++next;
      for (const hit of Merge(lists)) await ShowHit(hit);
      $('more').hidden = !left();
    };
  } else {
    const nextPages = PagesOfAll(stemsOfWords);
    let some = await nextPages();
    shown = some.found;
    left = () => some.left;
    more = async () => {
      some = await nextPages();
      for (const hit of some.found) await ShowHit(hit);
      $('more').hidden = !left();
    };
  }
  for (const hit of shown) await ShowHit(hit);
  $('more').hidden = !left();
  $('status').textContent = shown.length
    ? words.found.replace('%d', String($('results').children.length)) : words.none;
}

if (location.protocol === 'file:') {
  $('status').textContent = words.needsHttp;
} else {
  $('more').addEventListener('click', () => more && more());
  const query = new URLSearchParams(location.search).get('q') || '';
  $('q').value = query;
  Search(query);
}
