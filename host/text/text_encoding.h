// Text files in the encodings editors save them in: UTF-8, UTF-16 and UTF-32
// with a byte order mark (or UTF-16 without one), and the 8-bit code pages Polish text was written
// in (Windows-1250, ISO-8859-2, the DOS code pages 852 and Mazovia), read as
// UTF-8. Without a byte order mark a file that is not UTF-8 is read in the
// code page whose reading gives the most plausible Polish letters.
#pragma once

#include <string>
#include <string_view>

namespace velmira::host {

enum class TextEncoding { Utf8, Utf16, Utf32, Windows1250, Iso8859_2, Cp852, Mazovia };

// The encoding's name in messages ("Windows-1250").
const char* TextEncodingName(TextEncoding encoding);

// The encoding a user names (utf-8, utf-16, utf-32, windows-1250 or cp1250,
// iso-8859-2 or latin2, cp852, mazovia; any case); false for another name.
bool TextEncodingNamed(std::string_view name, TextEncoding& encoding);

// The names TextEncodingNamed takes, for messages.
const char* TextEncodingNames();

struct DecodedText {
  std::string utf8;  // without a byte order mark
  TextEncoding encoding = TextEncoding::Utf8;
};

// bytes as UTF-8: a byte order mark decides UTF-8, UTF-16 or UTF-32; text
// whose every other byte is mostly NUL is UTF-16 without one; UTF-8 (bytes
// that are not UTF-8 only here and there in it) stays as it is; else
// the code page whose Polish letters fit best. Bytes that are not UTF-8 in
// UTF-8 text, and code units that are no character, stay for the reader of
// the text to find (as bytes that are not UTF-8).
DecodedText DecodeText(std::string_view bytes);

// bytes read in encoding (a byte order mark skipped; UTF-16 and UTF-32
// without one are little-endian).
std::string DecodeTextAs(std::string_view bytes, TextEncoding encoding);

// bytes as UTF-8 in the encoding named (a name TextEncodingNamed takes), or
// as DecodeText finds it when named is empty; note then says what a file not
// in UTF-8 was read as ("read as CP852; saving it as UTF-8 keeps it so"),
// once for the file, else it is empty.
std::string TextOfFile(std::string_view bytes, std::string_view named, std::string& note);

// The note for a file found to be in encoding.
std::string ReadAsNote(TextEncoding encoding);

}  // namespace velmira::host
