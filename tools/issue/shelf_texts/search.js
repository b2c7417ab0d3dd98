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
  let next = 1;
  const chunkCounts = new Map();
  if (asked.length === 1) {
    const firsts = await Promise.all(stemsOfWords[0].map((stem) => Hits(stem, 0)));
    stemsOfWords[0].forEach((stem, i) => chunkCounts.set(stem, firsts[i].chunks));
    shown = Merge(firsts.map((found) => found.hits));
  } else {
    // Pages holding every word: each word's hits whole.
    const pagesOf = await Promise.all(stemsOfWords.map(async (stems) => {
      const lists = [];
      for (const stem of stems) {
        const first = await Hits(stem, 0);
        lists.push(first.hits);
        for (let k = 1; k < first.chunks; ++k) lists.push((await Hits(stem, k)).hits);
      }
      return Merge(lists);
    }));
    const keys = pagesOf.slice(1).map((hits) => new Set(hits.map(PageKey)));
    shown = pagesOf[0].filter((hit) => keys.every((set) => set.has(PageKey(hit))));
  }
  for (const hit of shown) await ShowHit(hit);
  const left = () => [...chunkCounts].some(([, chunks]) => chunks > next);
  more = async () => {
    const lists = await Promise.all([...chunkCounts].filter(([, chunks]) => chunks > next)
      .map(async ([stem]) => (await Hits(stem, next)).hits));
    ++next;
    for (const hit of Merge(lists)) await ShowHit(hit);
    $('more').hidden = !left();
  };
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
