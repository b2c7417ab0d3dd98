// Reading a zip archive's files (stored or deflated), as the page's own
// issue.zip and common archivers write them: found through the central
// directory at the end, since a local header may leave its sizes to a
// record after the data.

import {CappedBytes} from './capped_read.js';
import {Fill, Tr} from './languages.js';

const kEndRecord = 0x06054b50;
const kCentralRecord = 0x02014b50;
const kLocalRecord = 0x04034b50;

// Inflates deflated bytes, refusing output beyond most bytes (an archive
// may state small sizes for a bomb).
function Inflated(bytes, most) {
  return CappedBytes(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')),
                     most);
}

// The files of the archive bytes (named archiveName in the messages) whose
// names, without their folders and in lower case, wanted(name) accepts:
// [{name, bytes}], names without folders. mostBytes caps each file and
// all of them together. Throws an Error that says what is wrong.
export async function ZipFiles(bytes, archiveName, wanted, mostBytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const fail = (words) => new Error(Fill(words, archiveName));
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xFFFF); --at) {
    if (view.getUint32(at, true) === kEndRecord) {
      end = at;
      break;
    }
  }
  if (end < 0) throw fail(Tr('%s is not a zip archive'));
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const found = [];
  let total = 0;
  for (let i = 0; i < count; ++i) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== kCentralRecord) {
      throw fail(Tr('%s is damaged: its list of files breaks off'));
    }
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const local = view.getUint32(at + 42, true);
    const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
    // Bit 11: the name is UTF-8; else the old DOS code page, ASCII for an issue's names.
    const path = new TextDecoder(flags & 0x800 ? 'utf-8' : 'latin1').decode(rawName);
    at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    const name = path.split('/').pop();
    if (!name || !wanted(name.toLowerCase())) continue;
    if (flags & 1) {
      throw new Error(Fill(Tr('%s holds %s encrypted, which the page cannot read'), archiveName,
                           path));
    }
    if (method !== 0 && method !== 8) {
      throw new Error(Fill(Tr('%s holds %s compressed in a way the page cannot read (method %s)'),
                           archiveName, path, method));
    }
    total += size;
    if (size > mostBytes || total > mostBytes) {
      throw new Error(Fill(Tr('%s holds more than the page\'s memory holds, %s MB'), archiveName,
                           mostBytes / 1048576));
    }
    if (local + 30 > bytes.length || view.getUint32(local, true) !== kLocalRecord) {
      throw fail(Tr('%s is damaged: a file\'s header is not where its list says'));
    }
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packed > bytes.length) throw fail(Tr('%s is damaged: a file breaks off'));
    const data = bytes.subarray(start, start + packed);
    let content = data;
    if (method === 8) {
      try {
        content = await Inflated(data, size);
      } catch (error) {
        throw fail(Tr('%s is damaged: a file does not inflate'));
      }
    }
    if (!content || content.length !== size) {
      throw fail(Tr('%s is damaged: a file is not the size its list says'));
    }
    found.push({name, bytes: method === 8 ? content : content.slice()});
  }
  return found;
}
