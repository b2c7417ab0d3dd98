// The layout of an article's text (formats/text_layout.h): the wrapping both
// text modes share, flowing text, and real text (tests/formats/texts/) that
// is stored with nothing lost.
#include "formats/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/article.h"
#include "formats/transliteration.h"
#include "host/text/utf8.h"

using namespace velmira::platform;
using namespace velmira::host;
using namespace velmira::formats;

namespace {

using Bytes = std::vector<uint8_t>;

// The article's lines as the text form writes them.
std::vector<std::string> ShownLines(const Bytes& file) {
  std::vector<std::string> warnings;
  std::istringstream text(ArticleToText(file, warnings));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

struct Converted {
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

Converted Convert(std::string_view text, ArticleTextMode mode) {
  ArticleTextOptions options;
  options.mode = mode;
  options.transliterate = AsciiTransliterationOf;
  Bytes file;
  std::vector<std::string> errors;
  Converted converted;
  EXPECT_TRUE(TextToArticle(text, file, errors, converted.warnings, options))
      << (errors.empty() ? "" : errors[0]);
  converted.lines = ShownLines(file);
  return converted;
}

Converted Flow(std::string_view text) {
  return Convert(text, ArticleTextMode::Flow);
}

bool HasWarning(const Converted& converted, std::string_view start) {
  return std::any_of(converted.warnings.begin(), converted.warnings.end(),
                     [&](const std::string& w) { return w.starts_with(start); });
}

TEST(TextLayout, WrapsAtWordsToFiftyCharacters) {
  const std::string fifty(50, 'A');
  const std::string word45(45, 'B');
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool cut;
  };
  const std::vector<Case> cases = {
      {fifty, {fifty}, false},
      {fifty + " C", {fifty, "C"}, false},
      {word45 + " CCCC", {word45 + " CCCC"}, false},
      {word45 + " CCCCC", {word45, "CCCCC"}, false},
      {word45 + "    CCCCCC  D", {word45, "CCCCCC  D"}, false},  // spaces at the break dropped
      {"  " + word45 + " CCCCCC", {"  " + word45, "  CCCCCC"}, false},  // under its indent
      {fifty + "   ", {fifty}, false},
      {fifty + "A", {fifty, "A"}, true},
      {"X " + std::string(120, 'D'),
       {"X", std::string(50, 'D'), std::string(50, 'D'), std::string(20, 'D')},
       true},
      // After ; and , as after / - and . (the last that fits)
      {"W:" + std::string(44, 'A') + ";" + std::string(20, 'B'),
       {"W:" + std::string(44, 'A') + ";", std::string(20, 'B')},
       true},
      {"W:" + std::string(20, 'A') + ";" + std::string(24, 'B') + "," + std::string(18, 'C'),
       {"W:" + std::string(20, 'A') + ";" + std::string(24, 'B') + ",", std::string(18, 'C')},
       true},
  };
  for (const Case& c : cases) {
    const Converted converted = Convert(c.text, ArticleTextMode::Lines);
    EXPECT_EQ(converted.lines, c.lines) << c.text;
    EXPECT_EQ(converted.warnings.size(), c.cut ? 1u : 0u) << c.text;
  }
}

TEST(TextLayout, ParagraphsAreJoinedAndFilledToFifty) {
  const Converted flowed = Flow(
      "Kiedy w lutym zaczynaliśmy pracę nad tym numerem, nikt\n"
      "nie przypuszczał,\n"
      "że zajmie ona tyle wieczorów.\n"
      "\n"
      "Drugi akapit.\n");
  EXPECT_EQ(flowed.lines, (std::vector<std::string>{
                              "KIEDY W LUTYM ZACZYNALIŚMY PRACĘ NAD TYM NUMEREM,",
                              "NIKT NIE PRZYPUSZCZAŁ, ŻE ZAJMIE ONA TYLE",
                              "WIECZORÓW.",
                              "",
                              "DRUGI AKAPIT.",
                          }));
  // The same text as lines keeps its line breaks.
  EXPECT_EQ(Convert("a b\nc\n", ArticleTextMode::Lines).lines,
            (std::vector<std::string>{"A B", "C"}));
  EXPECT_EQ(Flow("a b\nc\n").lines, (std::vector<std::string>{"A B C"}));
}

// A one-letter Polish word moves to the next line rather than end one.
TEST(TextLayout, OneLetterWordsNeverEndALine) {
  const std::string head(44, 'X');
  for (const char* word : {"a", "i", "o", "u", "w", "z", "W"}) {
    SCOPED_TRACE(word);
    const std::string upper(1, static_cast<char>(std::toupper(static_cast<unsigned char>(*word))));
    EXPECT_EQ(Flow(head + " ab " + word + " domu\n").lines,
              (std::vector<std::string>{head + " AB", upper + " DOMU"}));
  }
  // Two in a row move together; a word of two letters stays.
  EXPECT_EQ(Flow(head + " i w domu\n").lines, (std::vector<std::string>{head, "I W DOMU"}));
  EXPECT_EQ(Flow(head + " ab do domu\n").lines,
            (std::vector<std::string>{head + " AB DO", "DOMU"}));
  // Text lines break as they always did, so that stored sources keep their bytes.
  EXPECT_EQ(Convert(head + " ab w domu\n", ArticleTextMode::Lines).lines,
            (std::vector<std::string>{head + " AB W", "DOMU"}));
}

TEST(TextLayout, IndentedLinesListsAndFencesAreKeptAsLines) {
  const Converted flowed = Flow(
      "Lista:\n"
      "- pierwsza pozycja, która jest dłuższa niż jeden wiersz ekranu\n"
      "  i ciągnie się dalej\n"
      "* druga\n"
      "» trzecia\n"
      "12. dwunasta pozycja listy numerowanej, również zbyt długa\n"
      "\tWiersz wcięty, tabulatorem, który nie mieści się w jednej linii\n"
      "    tabela   z   odstępami\n"
      "```\n"
      "kod  zostaje\n"
      "jak jest\n"
      "```\n"
      "koniec\n");
  EXPECT_EQ(flowed.lines, (std::vector<std::string>{
                              "LISTA:",
                              "- PIERWSZA POZYCJA, KTÓRA JEST DŁUŻSZA NIŻ JEDEN",
                              "  WIERSZ EKRANU I CIĄGNIE SIĘ DALEJ",
                              "* DRUGA",
                              "» TRZECIA",
                              "12. DWUNASTA POZYCJA LISTY NUMEROWANEJ, RÓWNIEŻ",
                              "    ZBYT DŁUGA",
                              "        WIERSZ WCIĘTY, TABULATOREM, KTÓRY NIE",
                              "        MIEŚCI SIĘ W JEDNEJ LINII",
                              "    TABELA   Z   ODSTĘPAMI",
                              "KOD  ZOSTAJE",
                              "JAK JEST",
                              "KONIEC",
                          }));
}

// Indentation is no part of a word: too wide an indent is cut to fit, and a
// word longer than a line breaks after / - or . where it can.
// In both modes a wrapped line goes on under its indent, or under its
// term's text (a term set apart by a tab or two spaces: options, variables),
// and a no-break space binds the words it joins and shows as a space.
TEST(TextLayout, WrappedLinesGoOnUnderTheirIndentOrTermAndNoBreakSpacesBind) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"  -a  Oznaczenie zmiennych do eksportu w kolejnych poleceniach powłoki",
       {"  -A  OZNACZENIE ZMIENNYCH DO EKSPORTU W KOLEJNYCH", "      POLECENIACH POWŁOKI"}},
      {"BASH_VERSION\tInformacja o wersji tej kopii powłoki bash, podana w postaci",
       {"BASH_VERSION    INFORMACJA O WERSJI TEJ KOPII",
        "                POWŁOKI BASH, PODANA W POSTACI"}},
      // A tab that moves one column on still sets the term apart.
      {"ABCDEFG\tjeden dwa trzy cztery pięć sześć siedem osiem dziewięć",
       {"ABCDEFG JEDEN DWA TRZY CZTERY PIĘĆ SZEŚĆ SIEDEM", "        OSIEM DZIEWIĘĆ"}},
      {"    Wcięty wiersz, który jest dłuższy niż pięćdziesiąt znaków w wierszu",
       {"    WCIĘTY WIERSZ, KTÓRY JEST DŁUŻSZY NIŻ", "    PIĘĆDZIESIĄT ZNAKÓW W WIERSZU"}},
      // Two spaces after a sentence's end are no term's column.
      {"Koniec.  Następne zdanie jest dość długie, by się złamało tutaj.",
       {"KONIEC.  NASTĘPNE ZDANIE JEST DOŚĆ DŁUGIE, BY SIĘ", "ZŁAMAŁO TUTAJ."}},
      {"Obraz w\u00A0powiększonym oknie pokazuje wszystkie szczegóły obrazu",
       {"OBRAZ W POWIĘKSZONYM OKNIE POKAZUJE WSZYSTKIE", "SZCZEGÓŁY OBRAZU"}},
      {"Obraz pokazuje wszystkie szczegóły na ekranie w\u202Fpowiększonym oknie",
       {"OBRAZ POKAZUJE WSZYSTKIE SZCZEGÓŁY NA EKRANIE", "W POWIĘKSZONYM OKNIE"}},
  };
  for (const Case& c : cases) {
    for (const ArticleTextMode mode : {ArticleTextMode::Lines, ArticleTextMode::Flow}) {
      const Converted converted = Convert(c.text, mode);
      EXPECT_EQ(converted.lines, c.lines)
          << c.text << (mode == ArticleTextMode::Flow ? " (flow)" : " (lines)");
    }
  }
  // Messages name an invisible character by its code point and name.
  EXPECT_TRUE(HasWarning(Convert("a\u200Bb\n", ArticleTextMode::Lines),
                         "line 1, column 2: U+200B ZERO WIDTH SPACE is not in the font"));
  EXPECT_TRUE(HasWarning(Convert("a\u00A0b\n", ArticleTextMode::Lines),
                         "1 character the font lacks given as what it has: U+00A0 NO-BREAK "
                         "SPACE as a space"));
}

// Flowing text keeps dialogue a paragraph a line, key lists and tables as
// lines, and never opens a filled line with a dash.
TEST(TextLayout, DialogueKeyListsAndTablesKeepTheirLines) {
  const Converted flowed = Flow(
      "\u2014 Dzień dobry \u2014 powiedział.\n"
      "\u2014 Dzień dobry \u2014 odpowiedziała pani domu, która wróciła z targu.\n"
      "Klawisze:\n"
      "g - wybierz skrawek\n"
      "q - wyjdź\n"
      "| Stan: gotowy |\n"
      "Nazwa     Rozmiar\n"
      "Stan:   gotowy\n"
      "Ala ma kota, a kot ma Alę, i tak to już jest od lat \u2014 mówią wszyscy.\n"
      "\n"
      "Zapytany, czy wróci,\n"
      "tak - odparł krótko.\n");
  EXPECT_EQ(flowed.lines, (std::vector<std::string>{
                              "- DZIEŃ DOBRY - POWIEDZIAŁ.",
                              "- DZIEŃ DOBRY - ODPOWIEDZIAŁA PANI DOMU, KTÓRA",
                              "WRÓCIŁA Z TARGU.",
                              "KLAWISZE:",
                              "G - WYBIERZ SKRAWEK",
                              "Q - WYJDŹ",
                              "| STAN: GOTOWY |",
                              "NAZWA     ROZMIAR",
                              "STAN:   GOTOWY",
                              "ALA MA KOTA, A KOT MA ALĘ, I TAK TO JUŻ JEST OD",
                              "LAT - MÓWIĄ WSZYSCY.",
                              "",
                              "ZAPYTANY, CZY WRÓCI, TAK - ODPARŁ KRÓTKO.",
                          }));
}

// Every text line is mapped once, in order, in either mode, the line that
// ends a paragraph (a table's, a term's) too: mapped again, its messages and
// the note's counts of what was replaced would come twice.
TEST(TextLayout, EachTextLineIsMappedOnce) {
  const std::vector<std::string_view> text = {"a paragraph",   "goes on", "| a table |", "a second",
                                              "Stan:  gotowy", "",        "last"};
  std::vector<TextLine> source;
  for (const std::string_view line : text) source.push_back({line, source.size() + 1});
  for (const ArticleTextMode mode : {ArticleTextMode::Lines, ArticleTextMode::Flow}) {
    std::vector<size_t> mapped;
    const LineMapping map = [&mapped](const TextLine& line, MappedLine& into) {
      mapped.push_back(line.number);
      into.codes.assign(line.text.begin(), line.text.end());
      return true;
    };
    std::vector<GlyphCodes> lines;
    std::vector<std::string> warnings;
    EXPECT_TRUE(LayOutArticleLines(source, mode, map, lines, warnings));
    EXPECT_EQ(mapped, (std::vector<size_t>{1, 2, 3, 4, 5, 6, 7}));
    std::vector<std::string> shown;
    for (const GlyphCodes& line : lines) shown.emplace_back(line.begin(), line.end());
    if (mode == ArticleTextMode::Lines) {
      EXPECT_EQ(shown, std::vector<std::string>(text.begin(), text.end()));
    } else {
      EXPECT_EQ(shown, (std::vector<std::string>{"a paragraph goes on", "| a table |", "a second",
                                                 "Stan:  gotowy", "", "last"}));
    }
  }
  const Converted flowed = Flow("Akapit pierwszy.\nx\t\U0001F600 opis\n");
  EXPECT_EQ(flowed.lines, (std::vector<std::string>{"AKAPIT PIERWSZY.", "X       ? OPIS"}));
  EXPECT_EQ(flowed.warnings,
            (std::vector<std::string>{
                "line 2, column 3: '\U0001F600' (U+1F600) is not in the font; stored as ?",
                "1 character the font lacks given as what it has: \U0001F600 as ?"}));
}

// An option list's term takes the lines under its text, filled under it.
TEST(TextLayout, ATermTakesTheLinesUnderItsText) {
  const Converted flowed = Flow(
      "  -b              pominięcie katalogu domowego i powłoki użytkownika w\n"
      "                  formacie szczegółowym\n"
      "  -h              pominięcie projektu\n");
  EXPECT_EQ(flowed.lines, (std::vector<std::string>{
                              "  -B              POMINIĘCIE KATALOGU DOMOWEGO",
                              "                  I POWŁOKI UŻYTKOWNIKA W FORMACIE",
                              "                  SZCZEGÓŁOWYM",
                              "  -H              POMINIĘCIE PROJEKTU",
                          }));
}

// Text lines that an editor wrapped at 72 or 80 columns: most of them wrap
// again, which flowing text would fill; a paragraph written as one line
// wraps as flowing text would, and is not told of.
TEST(TextLayout, LinesModeSaysWhenMostLinesWrap) {
  const std::string hardWrapped =
      "Kiedy w lutym zaczynaliśmy pracę nad tym numerem, nikt nie przypuszczał,\n"
      "że zajmie ona tyle wieczorów i że tylu z was napisze do nas listy pełne\n"
      "pytań o to, kiedy wreszcie ukaże się drugi numer naszego magazynu, który\n"
      "czytacie właśnie teraz, w marcu.\n";
  EXPECT_TRUE(HasWarning(Convert(hardWrapped, ArticleTextMode::Lines),
                         "3 of 4 lines wrapped; text = flow fills them"));
  EXPECT_FALSE(HasWarning(Convert(hardWrapped, ArticleTextMode::Flow), "3 of 4"));
  std::string paragraph = hardWrapped;
  std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
  const Converted paragraphs =
      Convert(paragraph + "\n\n" + paragraph + "\n\n" + paragraph + "\n", ArticleTextMode::Lines);
  EXPECT_GT(paragraphs.lines.size(), 9u);
  for (const std::string& warning : paragraphs.warnings) {
    EXPECT_EQ(warning.find("wrapped"), std::string::npos) << warning;
  }
}

TEST(TextLayout, WideIndentsAreCutAndLongWordsBroken) {
  for (const ArticleTextMode mode : {ArticleTextMode::Lines, ArticleTextMode::Flow}) {
    const Converted signed_ = Convert("\t\t\t\t\t\tBohdan Tomaszewski\n", mode);
    EXPECT_EQ(signed_.lines, std::vector<std::string>{std::string(32, ' ') + "BOHDAN TOMASZEWSKI"});
    EXPECT_TRUE(HasWarning(signed_, "line 1: an indent of 48 columns cut to 32 to fit"));

    const Converted url = Convert(
        "Adres: http://www.velmira.example.pl/archiwum/programy/najnowsze/wersja-druga.zip.\n",
        mode);
    EXPECT_EQ(url.lines, (std::vector<std::string>{
                             "ADRES:",
                             "HTTP://WWW.VELMIRA.EXAMPLE.PL/ARCHIWUM/PROGRAMY/",
                             "NAJNOWSZE/WERSJA-DRUGA.ZIP.",
                         }));
    EXPECT_TRUE(
        HasWarning(url, "line 1, column 8: the word \"HTTP://WWW.VELMIRA.EXAMPLE.PL/ARCHIWUM/"));
    // In a paragraph, the word's own line and column.
    const Converted joined = Convert(
        "Nasz adres\nw sieci to\nhttp://www.velmira.example.pl/archiwum/programy/najnowsze.zip\n",
        mode);
    EXPECT_TRUE(HasWarning(joined, "line 3, column 1: the word \"HTTP://"))
        << (joined.warnings.empty() ? "" : joined.warnings.front());
    // An indent wider than the line before a word longer than it.
    const Converted fourByThree = Convert(std::string(55, ' ') + std::string(60, 'Q') + "\n", mode);
    EXPECT_EQ(fourByThree.lines,
              (std::vector<std::string>{std::string(50, 'Q'), std::string(10, 'Q')}));
    EXPECT_TRUE(HasWarning(fourByThree, "line 1: an indent of 55 columns cut to 0 to fit"));
    const Converted solid = Convert(std::string(60, 'Q') + "\n", mode);
    EXPECT_EQ(solid.lines, (std::vector<std::string>{std::string(50, 'Q'), std::string(10, 'Q')}));
  }
}

// ---- Nothing lost ----

// The characters a reader sees for a source character, by the documented
// stand-ins; letters in capitals (the text form writes them so outside
// backquotes, and the comparison ignores case).
std::string Expected(char32_t c) {
  static const std::map<char32_t, std::string> kStandIns = {
      {U'„', "\""}, {U'”', "\""}, {U'“', "\""}, {U'–', "-"}, {U'—', "-"}, {U'…', "..."},
      {U'’', "'"},  {U'⟨', "<"},  {U'⟩', ">"},  {U'⎪', "|"}, {U'◈', "*"},
  };
  static const std::map<char32_t, char32_t> kPolish = {
      {U'ą', U'Ą'}, {U'ć', U'Ć'}, {U'ę', U'Ę'}, {U'ł', U'Ł'}, {U'ń', U'Ń'},
      {U'ó', U'Ó'}, {U'ś', U'Ś'}, {U'ź', U'Ź'}, {U'ż', U'Ż'},
  };
  if (const auto s = kStandIns.find(c); s != kStandIns.end()) return s->second;
  std::string shown;
  if (const auto p = kPolish.find(c); p != kPolish.end()) c = p->second;
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  AppendUtf8(shown, c);
  return shown;
}

std::string Folded(std::string_view text) {
  std::string folded;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    ReadUtf8Character(text, pos, c);
    if (c != U' ' && c != U'\t' && c != U'\n' && c != U'`') folded += Expected(c);
  }
  return folded;
}

// Every source character shows as itself, as its stand-in or as a ? that a
// warning names; blanks and line breaks may move, backquotes mark spans and
// the fence lines of flowing text are markup.
void ExpectNothingLost(const std::string& source, ArticleTextMode mode, const std::string& name) {
  const Converted converted = Convert(source, mode);
  std::string expected;
  std::istringstream lines(source);
  size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (mode == ArticleTextMode::Flow && line.starts_with("```")) continue;
    size_t column = 0;
    for (size_t pos = 0; pos < line.size();) {
      const size_t at = pos;
      char32_t c = 0;
      ReadUtf8Character(line, pos, c);
      ++column;
      const std::string place =
          "line " + std::to_string(number) + ", column " + std::to_string(column) + ": ";
      if (HasWarning(converted, place) &&
          converted.warnings.end() !=
              std::find_if(converted.warnings.begin(), converted.warnings.end(),
                           [&](const std::string& w) {
                             return w.starts_with(place) && w.ends_with("stored as ?");
                           })) {
        expected += "?";
      } else {
        expected += Folded(line.substr(at, pos - at));
      }
    }
  }
  std::string shown;
  for (const std::string& line : converted.lines) shown += Folded(line);
  EXPECT_EQ(shown, expected) << name;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(TextLayout, RealTextIsStoredWithNothingLost) {
  const std::filesystem::path folder =
      std::filesystem::path(VELMIRA_SOURCE_DIR) / "tests" / "formats" / "texts";
  size_t texts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string source = ReadText(entry.path());
    ExpectNothingLost(source, ArticleTextMode::Flow, entry.path().filename().string());
    ExpectNothingLost(source, ArticleTextMode::Lines, entry.path().filename().string());
    ++texts;
  }
  EXPECT_GE(texts, 4u);
  // The sample issue's articles, which are text lines.
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(VELMIRA_SOURCE_DIR) / "issue" / "articles")) {
    ExpectNothingLost(ReadText(entry.path()), ArticleTextMode::Lines,
                      entry.path().filename().string());
    ++texts;
  }
  EXPECT_GE(texts, 13u);
  ExpectNothingLost("Znak 😀 i \x01 oraz ⟨x⟩\n", ArticleTextMode::Flow, "unknown characters");
}

// The ragged example fills its lines: every line of a paragraph but its last
// ends where the next word would not fit.
TEST(TextLayout, TheRaggedExampleFillsItsLines) {
  const std::filesystem::path path =
      std::filesystem::path(VELMIRA_SOURCE_DIR) / "tests" / "formats" / "texts" / "ragged.txt";
  const Converted flowed = Flow(ReadText(path));
  const Converted lines = Convert(ReadText(path), ArticleTextMode::Lines);
  EXPECT_LT(flowed.lines.size(), lines.lines.size());
  const auto width = [](const std::string& line) {
    size_t count = 0;
    for (size_t pos = 0; pos < line.size();) {
      char32_t c = 0;
      ReadUtf8Character(line, pos, c);
      ++count;
    }
    return count;
  };
  for (size_t i = 0; i + 1 < flowed.lines.size(); ++i) {
    const std::string& next = flowed.lines[i + 1];
    if (flowed.lines[i].empty() || next.empty()) continue;
    size_t nextWord = width(next.substr(0, next.find(' ')));
    // A one-letter word moved down takes the word after it along.
    if (nextWord == 1 && next.find(' ') != std::string::npos) {
      const std::string rest = next.substr(next.find(' ') + 1);
      nextWord += 1 + width(rest.substr(0, rest.find(' ')));
    }
    EXPECT_GT(width(flowed.lines[i]) + 1 + nextWord, kArticleLineChars) << flowed.lines[i];
  }
}

}  // namespace
