// Fetching an issue's files from a folder of a server (its index, or the
// names in either case), why none could be read, and the files a reader
// chose or dropped.

import {kIssueFiles} from './build_values.js';
import {CappedBytes} from './capped_read.js';
import {EarlyResponse} from './downloads.js';
import {Fill, Tr} from './languages.js';
import {AddressProblem} from './problems.js';
import {ZipFiles} from './zip.js';

// The issue's own words, a twelfth file it may hold.
const kIssueIni = 'issue.ini';

// The largest file the program's memory takes in (it grows to four times
// that); an article of the magazine is a few kilobytes.
const kMostFileBytes = 256 * 1024 * 1024;
const kMegabyte = 1048576;

// Why a file of name and size bytes (or more, when size is null: the
// server did not say) is not read, in the page's language.
function TooLargeWords(name, size) {
  if (size === null) {
    return Fill(Tr('%s holds more than the page\'s memory holds, %s MB'), name,
                kMostFileBytes / kMegabyte);
  }
  return Fill(Tr('%s is %s MB, more than the page\'s memory holds, %s MB'), name,
              Math.ceil(size / kMegabyte), kMostFileBytes / kMegabyte);
}

// A response's body, or null once it grows past kMostFileBytes, found
// while it arrives, so that the page never holds more of it than its
// memory could.
async function CappedBody(response) {
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  return CappedBytes(response.body, kMostFileBytes);
}

// One request: the bytes, or what the server answered instead
// ({status, statusText}), or that no answer came at all ({unreachable}),
// or that the file is larger than the page's memory takes ({tooLarge: its
// size as the server gave it, or null where it was found while arriving}).
async function Fetched(url) {
  try {
    const response = await (EarlyResponse(url) || fetch(url));
    if (response.ok) {
      // The length a server gives is of the bytes it sends: compressed,
      // they stand for more still; a smaller one is counted while arriving.
      const length = Number(response.headers.get('Content-Length'));
      if (length > kMostFileBytes) {
        if (response.body) response.body.cancel().catch(() => {});
        return {url, tooLarge: length};
      }
      const bytes = await CappedBody(response);
      return bytes ? {url, bytes} : {url, tooLarge: null};
    }
    // The body is read even when it only says "not found", so the
    // request completes rather than being dropped.
    await response.arrayBuffer();
    return {url, status: response.status, statusText: response.statusText};
  } catch (error) {
    return {url, unreachable: true};
  }
}

// Fetches an issue's files from the folder base. Its index.json (as
// velmira-issue build and the web build write it) gives the names as
// stored; without one the first picture is asked for in lower case, then
// in upper case, and the case that answered is the folder's: each other
// name is asked for once. Gives one promise a file, in the order of
// kIssueFiles, and one for issue.ini, each of {name, bytes} or null; and
// failure, a promise of what kept the whole folder from being read, or null.
// known: the names as stored where the page knows them (its own sample, as
// the build's index lists it), so that its files are asked for at once.
// articlesAfter: a promise the articles wait for, so that the pictures and
// the program, which the first picture needs, have the line to themselves.
export function FetchIssue(base, known = null, articlesAfter = null) {
  const fetchFile = async (name) => ({name, ...(await Fetched(new URL(name, base).href))});
  const names = known ? Promise.resolve({stored: known}) : (async () => {
    const index = await fetchFile('index.json');
    if (index.unreachable) return {failure: {unreachable: index}};
    if (index.bytes) {
      try {
        const listed = JSON.parse(new TextDecoder().decode(index.bytes)).files;
        if (Array.isArray(listed)) return {stored: listed.map(String)};
      } catch (error) {
        // Not an index after all: as if there were none.
      }
    }
    const lower = await fetchFile(kIssueFiles[0]);
    if (lower.bytes || lower.tooLarge !== undefined) return {upper: false, first: lower};
    if (lower.unreachable) return {failure: {unreachable: lower}};
    const upper = await fetchFile(kIssueFiles[0].toUpperCase());
    if (upper.bytes || upper.tooLarge !== undefined) return {upper: true, first: upper};
    if (upper.unreachable) return {failure: {unreachable: upper}};
    return {failure: {answers: [index, lower, upper]}};
  })();
  // The name name is stored under, or '' when the folder has none.
  const storedName = (found, name) => {
    if (found.stored) return found.stored.find((file) => file.toLowerCase() === name) || '';
    return found.upper ? name.toUpperCase() : name;
  };
  // A file too large for the page's memory is left out, and the page says so.
  const fetchOne = async (name) => {
    if (articlesAfter && kIssueFiles.indexOf(name) >= 2) await articlesAfter;
    const found = await names;
    if (found.failure) return null;
    const stored = storedName(found, name);
    const got = found.first && name === kIssueFiles[0] ? found.first :
                stored ? await fetchFile(stored) : null;
    if (got && got.tooLarge !== undefined) {
      AddressProblem(() => Fill(Tr('Left out: %s.'), TooLargeWords(got.name, got.tooLarge)));
      return null;
    }
    return got && got.bytes ? got : null;
  };
  return {files: kIssueFiles.map(fetchOne), ini: fetchOne(kIssueIni),
          failure: names.then((found) => found.failure || null)};
}

// The folder that ?issue=asked names, or what keeps the page from reading
// one there (a function of its words), as {base} or {problem}.
export function IssueAddress(asked) {
  let base = null;
  try {
    base = new URL(asked.endsWith('/') ? asked : `${asked}/`, location.href);
  } catch (error) {
    // Not an address at all: said below.
  }
  if (base && (base.protocol === 'http:' || base.protocol === 'https:') && base.host) return {base};
  if (base && base.protocol === 'file:') {
    return {problem: () => [
      Fill(Tr('?issue=%s is a file of this computer, which the page may not read: its security ' +
              'policy lets it fetch only http and https addresses.'), asked),
      Tr('Open the issue\'s files with "Open issue files…" or "Open issue folder…" instead.')]};
  }
  return {problem: () => [
    Fill(Tr('?issue=%s is not an address of an issue\'s folder: give one that begins with ' +
            'http:// or https://, or a folder of this site.'), asked)]};
}

// An issue that cannot be fetched at all: problem says why.
export function UnreadIssue(problem) {
  return {files: kIssueFiles.map(() => Promise.resolve(null)), ini: Promise.resolve(null),
          failure: Promise.resolve({problem})};
}

// Why no issue could be read at base (the name shown for it: shownName),
// in words: not found, refused by the other server, or no network.
// Gives a function of the words in the page's language.
export async function FailureWords(failure, shownName) {
  if (failure.problem) return failure.problem;
  if (failure.answers) {
    return () => [
      Fill(Tr('No issue at %s: the server answered'), shownName),
      ...failure.answers.map((answer) =>
        `  ${answer.url}: HTTP ${answer.status} ${answer.statusText}`.trimEnd()),
      Fill(Tr('Is the address right? The folder must hold file001.dat, file002.dat and the ' +
              'articles %s.'), kIssueFiles.slice(2).join(' '))];
  }
  const url = new URL(failure.unreachable.url);
  if (!navigator.onLine) {
    return () => [Fill(Tr('No network: %s could not be fetched.'), url.href),
                  Tr('Reload the page once the network is back.')];
  }
  if (url.origin !== location.origin) {
    // A request that the browser may not read still reaches a server that
    // is there: then that server refused the page (CORS).
    let reached = false;
    try {
      await fetch(url.href, {mode: 'no-cors', cache: 'no-store'});
      reached = true;
    } catch (error) {
      // Not there, or no network after all.
    }
    if (reached) {
      return () => [
        Fill(Tr('The server at %s does not let this page read %s (CORS).'), url.origin,
             shownName),
        Fill(Tr('Ask its owner to send the header "Access-Control-Allow-Origin: *" (or ' +
                '"Access-Control-Allow-Origin: %s") with the issue\'s files.'),
             location.origin)];
    }
  }
  return () => [Fill(Tr('No answer from %s: %s could not be fetched.'), url.origin, url.href),
                Tr('The server may be down or the address wrong, or there is no network.')];
}

// Files chosen or dropped: those whose names are the issue's, in any case,
// and those in a zip archive among them (in a folder of it or not).
// A file larger than the program's memory holds is refused by name.
// Gives {files: [{name, bytes}], archive: the first archive's name or ''}.
export async function ReadChosenFiles(chosenFiles) {
  const wanted = new Set([...kIssueFiles, kIssueIni]);
  const archives = [...chosenFiles].filter((file) => /\.zip$/i.test(file.name));
  const chosen = [...chosenFiles].filter((file) => wanted.has(file.name.toLowerCase()));
  const large = [...chosen, ...archives].find((file) => file.size > kMostFileBytes);
  if (large) throw new Error(TooLargeWords(large.name, large.size));
  const files = await Promise.all(chosen.map(async (file) => ({
    name: file.name, bytes: new Uint8Array(await file.arrayBuffer())})));
  for (const archive of archives) {
    files.push(...await ZipFiles(new Uint8Array(await archive.arrayBuffer()), archive.name,
                                 (name) => wanted.has(name), kMostFileBytes));
  }
  return {files, archive: archives.length > 0 ? archives[0].name : ''};
}

// The files of dropped entries, a folder's read entry by entry; a
// folder's reader gives its entries in batches until it gives none.
export async function DroppedFiles(entries) {
  const files = [];
  const readEntry = async (entry) => {
    if (entry.isFile) {
      files.push(await new Promise((resolve, reject) => entry.file(resolve, reject)));
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await readEntry(child);
      }
    }
  };
  for (const entry of entries) {
    if (entry) await readEntry(entry);
  }
  return files;
}
