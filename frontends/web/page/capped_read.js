// Reading a stream's bytes whole, up to a limit: the page takes in files of
// a server and the entries of an archive only as far as its memory holds.

// The bytes of stream, or null once they grow past most bytes (the stream
// is then cancelled, so that no more of it arrives).
export async function CappedBytes(stream, most) {
  const reader = stream.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    if (size > most) {
      reader.cancel().catch(() => {});
      return null;
    }
    chunks.push(value);
  }
  if (chunks.length === 1) return chunks[0];
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}
