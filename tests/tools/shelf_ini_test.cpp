// shelf.ini: what it keeps, what it refuses by line, and a base address that
// is none, left out with one warning.
#include "tools/issue/shelf_ini.h"

#include <gtest/gtest.h>

using namespace velmira::tools;

namespace {

TEST(ShelfIni, KeepsRefusesAndWarnsByLine) {
  const struct {
    const char* text;
    const char* base;     // kept
    const char* error;    // the start of the error, or "" for none
    const char* warning;  // the start of the warning, or ""
  } cases[] = {
      {"name = P\nbase = https://example.org/p%C3%B3\n", "https://example.org/p%C3%B3/", "", ""},
      {"# c\n; c\r\nbase = http://example.org/a/\r\nlanguage = en\n", "http://example.org/a/", "",
       ""},
      {"base = javascript:alert(1)//\n", "", "",
       "shelf.ini:1: base: 'javascript:alert(1)//' is not"},
      {"name = x\nbase = file:///srv/www/\n", "", "",
       "shelf.ini:2: base: 'file:///srv/www/' is not"},
      {"base = HTTPS://example.org/\n", "", "", "shelf.ini:1: base: "},
      {"base = https://\n", "", "", "shelf.ini:1: base: 'https://' names no site"},
      {"base = https:///etc/\n", "", "", "shelf.ini:1: base: 'https:///etc/' names no site"},
      {"base = https://e.org/\"><script>\n", "", "",
       "shelf.ini:1: base: 'https://e.org/\"><script>' holds"},
      {"base = https://e.org/a\\b\n", "", "", "shelf.ini:1: base: 'https://e.org/a\\b' holds"},
      {"base = https://e.org/?q=1\n", "", "", "shelf.ini:1: base: "},
      // The last base counts, as the last of any key does; one warning at most.
      {"base = ftp://x/\nbase = file:///y/\n", "", "", "shelf.ini:2: base: 'file:///y/'"},
      {"base = ftp://x/\nbase = https://e.org\n", "https://e.org/", "", ""},
      {"base = https://e.org/\nbase = ftp://x/\n", "", "", "shelf.ini:2: base: 'ftp://x/'"},
      {"language = de\n", "", "shelf.ini:1: language 'de'", ""},
      {"\n\ncolour = red\n", "", "shelf.ini:3: unknown key 'colour'", ""},
      {"name\n", "", "shelf.ini:1: not 'key = value'", ""},
      {"name = \xff\n", "", "shelf.ini:1: not UTF-8 text", ""},
      {"name = na\x05me\n", "", "shelf.ini:1: a control character (U+0005) in the line", ""},
      {"description = a\rb\n", "", "shelf.ini:1: a control character (U+000D)", ""},
      {"name = \xef\xbf\xbf\n", "", "shelf.ini:1: a control character (U+FFFF)", ""},
  };
  for (const auto& c : cases) {
    ShelfSettings settings;
    std::string error, warning;
    const bool read = ParseShelfIni(c.text, "shelf.ini", settings, error, warning);
    EXPECT_EQ(read, *c.error == '\0') << c.text << error;
    EXPECT_TRUE(error.starts_with(c.error)) << c.text << error;
    if (!read) continue;
    EXPECT_EQ(settings.base, c.base) << c.text;
    EXPECT_TRUE(warning.starts_with(c.warning) && warning.empty() == (*c.warning == '\0'))
        << c.text << warning;
    if (!warning.empty()) {
      EXPECT_TRUE(warning.ends_with(NoBaseWarning())) << warning;
    }
  }
}

TEST(ShelfIni, KeepsTheWordsAsWritten) {
  ShelfSettings settings;
  std::string error, warning;
  ASSERT_TRUE(ParseShelfIni("name =  Półka \"V\" <&> \t\ndescription=D = E\nlanguage = en",
                            "shelf.ini", settings, error, warning))
      << error;
  EXPECT_EQ(settings.name, "Półka \"V\" <&>");
  EXPECT_EQ(settings.description, "D = E");
  EXPECT_EQ(settings.language, "en");
  EXPECT_EQ(settings.base, "");
}

}  // namespace
