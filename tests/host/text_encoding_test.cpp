// Text files in the encodings editors save them in, read as UTF-8: real
// Polish text (tests/formats/encodings/, one text in each encoding)
// and short texts whose few letters alone must tell the code page.
#include "host/text/text_encoding.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace velmira::host;

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream file(std::string(VELMIRA_SOURCE_DIR) + "/tests/formats/encodings/" + name,
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  EXPECT_TRUE(file.good() || file.eof()) << name;
  return bytes.str();
}

TEST(TextEncoding, ReadsRealTextInEveryEncodingAsItsUtf8) {
  const std::string utf8 = Fixture("utf-8.txt");
  ASSERT_FALSE(utf8.empty());
  const struct {
    const char* file;
    TextEncoding encoding;
  } cases[] = {
      {"utf-8.txt", TextEncoding::Utf8},
      {"utf-16.txt", TextEncoding::Utf16},
      {"windows-1250.txt", TextEncoding::Windows1250},
      {"iso-8859-2.txt", TextEncoding::Iso8859_2},
      {"cp852.txt", TextEncoding::Cp852},
      {"mazovia.txt", TextEncoding::Mazovia},
  };
  for (const auto& c : cases) {
    const std::string bytes = Fixture(c.file);
    const DecodedText decoded = DecodeText(bytes);
    EXPECT_EQ(decoded.encoding, c.encoding)
        << c.file << " read as " << TextEncodingName(decoded.encoding);
    EXPECT_EQ(decoded.utf8, utf8) << c.file;
    EXPECT_EQ(DecodeTextAs(bytes, c.encoding), utf8) << c.file << " named";
  }
}

TEST(TextEncoding, TellsTheCodePageFromAFewLetters) {
  // Each text in each code page: the letters that differ between the code
  // pages are few in short texts (only ą, only ś or ź, a Windows-1250 text
  // with no byte of 80h-9Fh, capitals).
  const char* const texts[] = {
      "włączenie",         "mają", "są",  "ściana", "źle", "gęś", "Źródło",
      "ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "Wąż",  "idą",
  };
  const struct {
    const char* name;
    TextEncoding encoding;
  } pages[] = {
      {"windows-1250", TextEncoding::Windows1250},
      {"iso-8859-2", TextEncoding::Iso8859_2},
      {"cp852", TextEncoding::Cp852},
      {"mazovia", TextEncoding::Mazovia},
  };
  // The texts in each code page, by the code page's own table read backwards.
  auto encode = [](const std::string& utf8, TextEncoding encoding) {
    std::string bytes;
    size_t pos = 0;
    while (pos < utf8.size()) {
      size_t length = 1;
      while (pos + length < utf8.size() && (utf8[pos + length] & 0xC0) == 0x80) ++length;
      const std::string character = utf8.substr(pos, length);
      pos += length;
      if (length == 1) {
        bytes += character;
        continue;
      }
      int found = -1;
      for (int code = 0x80; code < 0x100 && found < 0; ++code) {
        if (DecodeTextAs(std::string(1, static_cast<char>(code)), encoding) == character) {
          found = code;
        }
      }
      EXPECT_GE(found, 0) << character;
      bytes += static_cast<char>(found);
    }
    return bytes;
  };
  for (const char* text : texts) {
    for (const auto& page : pages) {
      const DecodedText decoded = DecodeText(encode(text, page.encoding));
      EXPECT_EQ(decoded.utf8, text)
          << text << " in " << page.name << " read as " << TextEncodingName(decoded.encoding);
    }
  }
}

TEST(TextEncoding, KeepsUtf8AndReadsByteOrderMarks) {
  const struct {
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
  } cases[] = {
      {"plain ASCII", "plain ASCII", TextEncoding::Utf8},
      {"\xEF\xBB\xBFżółw", "żółw", TextEncoding::Utf8},
      // One byte that is not UTF-8 in UTF-8 text stays for the article's ?.
      {"żółw \xB9 łąka", "żółw \xB9 łąka", TextEncoding::Utf8},
      {std::string("\xFE\xFF\x01\x7C\x00\x62", 6), "żb", TextEncoding::Utf16},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\U0001F600", TextEncoding::Utf16},
      {std::string("\xFF\xFE\x00\xD8\x41", 5), "\uFFFD\uFFFD", TextEncoding::Utf16},
      {std::string("\xFF\xFE\0\0\x7C\x01\0\0", 8), "ż", TextEncoding::Utf32},
      // UTF-16 without a byte order mark, either way round.
      {std::string("\x7C\x01w\0 \0\x05\x01", 8), "żw ą", TextEncoding::Utf16},
      {std::string("\x01\x7C\0w\0 \x01\x05", 8), "żw ą", TextEncoding::Utf16},
      {"a\xb9"
       "b \xbf\xf3\xb3\xe6",
       "aąb żółć", TextEncoding::Windows1250},
  };
  for (const auto& c : cases) {
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.utf8, c.utf8) << c.bytes;
    EXPECT_EQ(decoded.encoding, c.encoding) << c.bytes;
    // Named as it was found (encoding = in issue.ini), it reads the same.
    EXPECT_EQ(DecodeTextAs(c.bytes, c.encoding), c.utf8) << c.bytes;
  }
}

TEST(TextEncoding, NamesAsUsersWriteThem) {
  TextEncoding encoding = TextEncoding::Utf8;
  for (const char* name : {"CP852", "cp852"}) {
    EXPECT_TRUE(TextEncodingNamed(name, encoding)) << name;
    EXPECT_EQ(encoding, TextEncoding::Cp852);
  }
  EXPECT_TRUE(TextEncodingNamed("Windows-1250", encoding));
  EXPECT_EQ(encoding, TextEncoding::Windows1250);
  EXPECT_TRUE(TextEncodingNamed("latin2", encoding));
  EXPECT_EQ(encoding, TextEncoding::Iso8859_2);
  EXPECT_FALSE(TextEncodingNamed("cp437", encoding));
  EXPECT_FALSE(TextEncodingNamed("", encoding));
}

}  // namespace
