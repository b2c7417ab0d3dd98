#include "formats/article.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/transliteration.h"

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Article(std::string_view text) {
  Bytes file;
  std::vector<std::string> errors, warnings;
  EXPECT_TRUE(TextToArticle(text, file, errors, warnings)) << (errors.empty() ? "" : errors[0]);
  return file;
}

std::string Text(const Bytes& file) {
  std::vector<std::string> warnings;
  return ArticleToText(file, warnings);
}

// The shown characters of each record up to its filling blanks, as bytes;
// every record is filled with spaces to 50 characters, length byte 50.
std::vector<std::string> Lines(const Bytes& file) {
  EXPECT_EQ(file.size() % kArticleRecordSize, 0u);
  std::vector<std::string> lines;
  for (size_t at = 0; at + kArticleRecordSize <= file.size(); at += kArticleRecordSize) {
    EXPECT_EQ(file[at], kArticleLineChars) << "record " << at / kArticleRecordSize;
    std::string line(reinterpret_cast<const char*>(&file[at + 1]), file[at]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Bytes Record(std::string_view characters, uint8_t length) {
  Bytes record(kArticleRecordSize, ' ');
  record[0] = length;
  std::copy(characters.begin(), characters.end(), record.begin() + 1);
  return record;
}

TEST(ArticleText, TextToArticleToTextRoundTrips) {
  const std::string text =
      "Zażółć gęślą jaźń, ŻÓŁW i Ćma\n"
      "\n"
      "  wcięcie, adres `www.velmira.pl` i ``cytat``\n"
      "┌──┐ ░▒▓ é ü ñ ½ ± ° ß ó `ó` `é`\n"
      "`bd'b` ``q`` `&' dopasowuje `&' `dir`\n"
      "Bardzo długi wiersz, który musi zostać złamany na granicy słowa, bo ma "
      "więcej niż pięćdziesiąt znaków.\n";
  const Bytes first = Article(text);
  const std::string back = Text(first);
  EXPECT_EQ(Article(back), first);
  EXPECT_EQ(Text(Article(back)), back);
}

// Lines are stored filled with spaces, length byte 50, and the text form
// leaves the filling out again: text without blanks at line ends comes back
// exactly, and a record of another tool reads as the characters it shows.
TEST(ArticleText, LinesAreFilledToFiftyAndTheTextFormDropsTheFilling) {
  const std::string text = "KOT\n\n  WCIĘCIE I SPACJA W ŚRODKU\n" + std::string(50, 'X') + "\n";
  const Bytes file = Article(text);
  ASSERT_EQ(file.size(), 4u * kArticleRecordSize);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + kArticleRecordSize), Record("KOT", 50));
  EXPECT_EQ(Bytes(file.begin() + kArticleRecordSize, file.begin() + 2 * kArticleRecordSize),
            Record("", 50));
  EXPECT_EQ(Text(file), text);
  // Length 5 of "AB   CD": the blanks the length byte counts go too, the
  // characters after it were never shown.
  EXPECT_EQ(Text(Record("AB   CD", 5)), "AB\n");
}

TEST(ArticleText, EveryGlyphCodeSurvivesTextForm) {
  for (int code = 1; code < 256; ++code) {
    const std::string characters = std::string("A") + static_cast<char>(code) + "b";
    std::vector<std::string> warnings;
    const std::string text = ArticleToText(Record(characters, 3), warnings);
    EXPECT_TRUE(warnings.empty()) << code;
    EXPECT_EQ(Article(text), Record(characters, 50)) << "code " << code << " written as " << text;
  }
}

// Backquote characters beside lower-case letters, Polish capitals,
// apostrophes and spaces, in every order of up to four codes: the text form
// brings back the same line.
TEST(ArticleText, BackquoteCharactersBesideSpansSurviveTextForm) {
  const std::string codes = "b`a' B";
  std::vector<std::string> lines = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& line : lines) {
      for (const char code : codes) longer.push_back(line + code);
    }
    lines = longer;
    for (const std::string& line : lines) {
      std::vector<std::string> warnings;
      const std::string text =
          ArticleToText(Record(line, static_cast<uint8_t>(line.size())), warnings);
      EXPECT_EQ(Lines(Article(text)),
                std::vector<std::string>{line.substr(0, line.find_last_not_of(' ') + 1)})
          << "\"" << line << "\" written as " << text;
    }
  }
}

TEST(ArticleText, PolishLettersBothWays) {
  struct Case {
    const char* small;
    const char* capital;
    char code;
  };
  const Case cases[] = {{"ą", "Ą", 'a'}, {"ć", "Ć", 'c'}, {"ę", "Ę", 'e'},
                        {"ł", "Ł", 'l'}, {"ń", "Ń", 'n'}, {"ó", "Ó", 'o'},
                        {"ś", "Ś", 's'}, {"ź", "Ź", 'x'}, {"ż", "Ż", 'z'}};
  for (const Case& c : cases) {
    const std::string both = std::string(c.small) + c.capital;
    EXPECT_EQ(Lines(Article(both)), (std::vector<std::string>{{c.code, c.code}})) << both;
    EXPECT_EQ(Text(Record(std::string(1, c.code), 1)), std::string(c.capital) + "\n");
  }
}

TEST(ArticleText, LettersBecomeCapitalsOutsideBackquotes) {
  // A letter the font has only in lower case takes its base capital (BÌNH,
  // not BìNH); between backquotes it shows as typed.
  EXPECT_EQ(Lines(Article("Dom i kot, é ä ö à, Bình `ì`")),
            (std::vector<std::string>{"DOM I KOT, \x90 \x8E \x99 A, BINH \x8D"}));
}

// Backquoted text shows as typed; where the font cannot show it so (no
// lower-case a c e l n o s x z, no small Polish letters), the whole span is
// in capitals and a warning names it.
TEST(ArticleText, BackquotedTextShowsAsTypedOrInCapitalsWithAWarning) {
  struct Case {
    std::string text;
    std::string line;
    std::string warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {"`dir /w` ó `ó` `é` `Ą` ``x``", "dir /w o \xA2 \x82 `a` `X`", ""},
      // Backquotes a reader reads as quotes (the span shows the same as
      // running text) stay.
      {"`README.TXT` `C:\\DOS\\`", "`README.TXT` `C:\\DOS\\`", ""},
      {"`http://`, `„hip”`", "http://, \"hip\"", ""},
      {"Pisz: `redakcja@velmira.pl`!", "PISZ: `REDAKCJA@VELMIRA.PL`!",
       "line 1, column 7: `redakcja@velmira.pl` is stored in capitals"},
      {"`Dom i kot` `dir`", "`DOM I KOT` dir",
       "line 1, column 1: `Dom i kot` is stored in capitals"},
      {"`%s`", "`%S`", "line 1, column 1: `%s` is stored in capitals"},
      {"`żaba`", "`zABA`", "line 1, column 1: `żaba` is stored in capitals"},
      {"`a``b`", "`A`B`", "line 1, column 1: `a``b` is stored in capitals"},
      {"`Škoda`", "`SKODA`", "line 1, column 1: `Škoda` is stored in capitals"},
      // A backquote opens a span only when another follows with no
      // apostrophe between; any other is an ordinary character.
      {"`&' dopasowuje `&'", "`&' DOPASOWUJE `&'", ""},
      {"`quote' and `dir`", "`QUOTE' AND dir", ""},
      {"Ą `abc", "a `ABC", ""},
      {"`it's`", "`IT'S`", ""},
  };
  for (const Case& c : cases) {
    Bytes file;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(TextToArticle(c.text, file, errors, warnings)) << c.text;
    EXPECT_EQ(Lines(file), std::vector<std::string>{c.line}) << c.text;
    // Stand-ins are told of in a note of their own, after any other warning.
    if (!warnings.empty() && warnings.back().find("the font lacks") != std::string::npos) {
      warnings.pop_back();
    }
    if (c.warning.empty()) {
      EXPECT_EQ(warnings, std::vector<std::string>{}) << c.text;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.text;
      EXPECT_EQ(warnings[0].substr(0, c.warning.size()), c.warning) << warnings[0];
    }
  }
}

// What Polish writers type and the font lacks gets a stand-in the font has,
// told of once for the whole text.
TEST(ArticleText, TypographicCharactersAndForeignLettersGetStandIns) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"Z „cytatem” – i wielokropkiem…", "Z \"CYTATEM\" - I WIELOKROPKIEM..."},
      {"“quote” ″ ‚a‘ ’ ′ — ‒ − ×", "\"QUOTE\" \" 'A' ' ' - - - X"},
      {"A\u00A0B\u2009C\u202FD", "A B C D"},
      {"© 1995 Velmira® Tetris™", "(C) 1995 VELMIRA(R) TETRIS(TM)"},
      {"Škoda, Dvořák, Čapek, Erdős, Œuvre, Øre, Ţara",
       "SKODA, DVORAK, CAPEK, ERDOS, OEUVRE, ORE, TARA"},
      // The font has « »; backquotes that change nothing stay as quotes.
      {"«Wiosna» `«` \u00AB", "\xAEWIOSNA\xAF `\xAE` \xAE"},
      {"`\u00A0` `–`", "\xFF `-`"},  // as typed where the font has it
      {"x² aⁿ ≤ ≥ ≠ 5‰ m³ H₂O 1∶2", "X\xFD A\xFC \xF3 \xF2 <> 5%O M3 H2O 1:2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(Article(c.text)), std::vector<std::string>{c.line});

  Bytes file;
  std::vector<std::string> errors, warnings;
  ASSERT_TRUE(TextToArticle("„a”\n„b” – c…\nš\n", file, errors, warnings));
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "7 characters the font lacks given as what it has: „ as \" (2), ” as "
                          "\" (2), – as -, … as ..., š as s"}));
  ASSERT_TRUE(TextToArticle("nin\u0303o\n", file, errors, warnings));
  EXPECT_EQ(warnings.back(),
            "1 character the font lacks given as what it has: mark U+0303 left out");
  std::vector<std::string> none;
  ASSERT_TRUE(TextToArticle("zwykły tekst\n", file, errors, none));
  EXPECT_EQ(none, std::vector<std::string>{});
}

TEST(ArticleText, TabsMoveToTheNextMultipleOfEightColumns) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"A\tB", "A       B"},
      {"\tX", "        X"},
      {"ABCDEFGH\tI", "ABCDEFGH        I"},
      {"ABCDEFG\tH", "ABCDEFG H"},
      {"Ś\t`dir`\tB", "s       dir     B"},
  };
  for (const auto& [text, line] : cases) {
    EXPECT_EQ(Lines(Article(text)), std::vector<std::string>{line}) << text;
  }
}

TEST(ArticleText, LinesAndRecordsCorrespond) {
  // Empty lines stay, the record filled with spaces; CR LF and a byte order
  // mark make no difference; a last line without a line end counts.
  const Bytes expected = [] {
    Bytes file = Record("AB", 50);
    const Bytes empty = Record("", 50), last = Record("C", 50);
    file.insert(file.end(), empty.begin(), empty.end());
    file.insert(file.end(), empty.begin(), empty.end());
    file.insert(file.end(), last.begin(), last.end());
    return file;
  }();
  for (const char* text : {"ab\n\n\nc\n", "ab\r\n\r\n\r\nc",
                           "\xEF\xBB\xBF"
                           "ab\n\n\nc"}) {
    EXPECT_EQ(Article(text), expected) << text;
  }
  EXPECT_EQ(Text(expected), "AB\n\n\nC\n");
  EXPECT_TRUE(Article("").empty());
  EXPECT_EQ(Article("\n"), Record("", 50));
}

// A character with no stand-in is a ? that a warning names by line and
// column, and the note counts it; strict refuses the file instead.
TEST(ArticleText, CharactersWithNoStandInAreAWarnedQuestionMarkOrRefusedWhenStrict) {
  struct Case {
    std::string text;
    std::string problem;  // the error when strict; the warning adds "; stored as ?"
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"OK\nUŚMIECH 😀", "line 2, column 9: '😀' (U+1F600) is not in the font", {"OK", "UsMIECH ?"}},
      {"A\rB", "line 1, column 2: control character U+000D", {"A?B"}},
      {"AB\x01", "line 1, column 3: control character U+0001", {"AB?"}},
      {"Z\xB3"
       "A",
       "line 1, column 2: not valid UTF-8",
       {"Z?A"}},
      {"\xC0\xAF", "line 1, column 1: not valid UTF-8", {"?"}},  // overlong '/', one run
      {"`dir ☃`", "line 1, column 6: '☃' (U+2603) is not in the font", {"`DIR ?`"}},
      {"A \xCC\xA8", "line 1, column 3: combining mark U+0328 with no letter before it", {"A ?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes file = {1, 2, 3};
    std::vector<std::string> errors, warnings;
    ArticleTextOptions strict;
    strict.strict = true;
    EXPECT_FALSE(TextToArticle(c.text, file, errors, warnings, strict));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.problem);
    EXPECT_TRUE(file.empty());

    errors.clear();
    warnings.clear();
    ASSERT_TRUE(TextToArticle(c.text, file, errors, warnings));
    EXPECT_EQ(Lines(file), c.lines);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.problem + "; stored as ?"),
              warnings.end())
        << (warnings.empty() ? "" : warnings[0]);
  }
  Bytes file;
  std::vector<std::string> errors, warnings;
  ASSERT_TRUE(TextToArticle("☃ i ☃\n😀", file, errors, warnings));
  EXPECT_EQ(warnings.back(),
            "3 characters the font lacks given as what it has: ☃ as ? (2), 😀 as ?");
}

// Signs get the font's nearest glyph; other scripts go through the
// transliteration the tools give (ICU's), and without one become a ?.
TEST(ArticleText, SignsGetTheNearestGlyphAndOtherScriptsLatinLetters) {
  ArticleTextOptions icu;
  icu.transliterate = AsciiTransliterationOf;
  struct Case {
    std::string text;
    std::string line;  // with ICU
  };
  const std::vector<Case> cases = {
      {"⟨https://x.pl⟩ 〈a〉 ⟦b⟧", "<HTTPS://X.PL> <A> [B]"},
      {"@(a ⎪ b) ⎧x⎫ ◈ ★", "@(A | B) {X} * *"},
      {"a ⇒ b ⇐ c ⇔ d ⟶ e", "A \x1A B \x1B C \x1D D \x1A E"},
      {"━┃┏┓┗┛╭╮╰╯┣╋┄", "\xC4\xB3\xDA\xBF\xC0\xD9\xDA\xBF\xC0\xD9\xC3\xC5\xC4"},
      {"100 €", "100 EUR"},
      {"Москва, λόγος, 中文", "MOSKVA, LOGOS, ZHONGWEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes file;
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(TextToArticle(c.text, file, errors, warnings, icu));
    EXPECT_EQ(Lines(file), std::vector<std::string>{c.line});
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("the font lacks given as what it has"), std::string::npos);
  }
  EXPECT_EQ(Lines(Article("Москва")), std::vector<std::string>{"??????"});
}

TEST(ArticleText, RefusesMoreLinesThanTheViewerNumbers) {
  Bytes file;
  std::vector<std::string> errors, warnings;
  EXPECT_TRUE(TextToArticle(std::string(kArticleMaxLines, '\n'), file, errors, warnings));
  EXPECT_FALSE(TextToArticle(std::string(kArticleMaxLines + 1, '\n'), file, errors, warnings));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "the text makes 1981 lines; an article holds at most 1980 (99 pages)");
}

TEST(ArticleText, DamagedFilesGiveTextAndWarnings) {
  Bytes file = Record(std::string(50, 'Q'), 73);
  const Bytes withZero = Record(std::string("A\0B", 3), 3);
  file.insert(file.end(), withZero.begin(), withZero.end());
  file.insert(file.end(), {2, 'X', 'Y'});
  std::vector<std::string> warnings;
  EXPECT_EQ(ArticleToText(file, warnings), std::string(50, 'Q') + "\nA B\n");
  EXPECT_EQ(warnings,
            (std::vector<std::string>{"line 1: length byte 73 is above 50",
                                      "3 bytes after the last whole record",
                                      "line 2, column 2: code 0 (a blank) written as a space"}));
}

}  // namespace
