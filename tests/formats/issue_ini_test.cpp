#include "formats/issue_ini.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::formats;
using velmira::host::TextEncoding;

namespace {

IssueWords Parse(std::string_view text, std::vector<IssueIniProblem>& problems) {
  return ParseIssueIni(text, problems);
}

TEST(IssueIni, IssueTwoSettingsAreRead) {
  const std::string text =
      "\xEF\xBB\xBF# Velmira, issue 2\r\n"
      "name = Velmira #2, marzec 1995\r\n"
      "  farewell=   'Velmira #2' Marzec'95   \n"
      "; a comment after ;\n"
      "\n"
      "[titles]\n"
      "mk2 = PODRĘCZNIK: LS\n"
      "FIF = SAGA # not a comment\n"
      "tim = ABCDEFGHIJKLMNOPQRSTU\u2026\n"  // 24 characters in the font
      "[ menus ]\n"
      "first = ARTYKUŁY = TEKSTY\n"
      "leave = WYJŚCIE\n";
  std::vector<IssueIniProblem> problems;
  const IssueWords words = Parse(text, problems);
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  EXPECT_EQ(words.name, "Velmira #2, marzec 1995");
  EXPECT_EQ(words.farewell, "'Velmira #2' Marzec'95");
  EXPECT_EQ(words.titles[0], "PODRĘCZNIK: LS");
  EXPECT_EQ(words.titles[1], "SAGA # not a comment");
  EXPECT_EQ(words.titles[2], "ABCDEFGHIJKLMNOPQRSTU\u2026");
  EXPECT_EQ(words.firstMenu, "ARTYKUŁY = TEKSTY");
  EXPECT_EQ(words.leaveEntry, "WYJŚCIE");
  // What the text leaves out keeps the sample issue's values.
  const IssueWords sample = SampleIssueWords();
  EXPECT_EQ(words.titles[3], sample.titles[3]);
  EXPECT_EQ(words.secondMenu, "HUMOR");
  EXPECT_EQ(words.reviewMenu, "RECENZJE GIER");
}

TEST(IssueIni, EachBadLineIsNamedAndKeepsTheDefault) {
  struct Case {
    std::string text;  // after "name = N" on line 1
    size_t line;
    std::string message;
    bool warning;
  };
  const std::vector<Case> cases = {
      {"farewell = " + std::string(79, 'x'), 2,
       "farewell: 79 columns; the farewell is at most 78; \"'Velmira #1' Luty'95\" is kept", false},
      {"farewell = " + std::string(78, 'x') + "\n[titles]\nmk2 = ABCDEFGHIJKLMNOPQRSTUVWXY", 4,
       "[titles] mk2: 25 characters in the font; a title is at most 24; \"MK II\" is kept", false},
      // The font's characters are counted: the ellipsis takes three.
      {"[titles]\nfif = ABCDEFGHIJKLMNOPQRSTUV\u2026", 3,
       "[titles] fif: 25 characters in the font; a title is at most 24; \"FIFA\" is kept", false},
      // The value really kept, after an earlier good one.
      {"farewell = Dobry\nfarewell = " + std::string(79, 'x'), 3,
       "farewell: 79 columns; the farewell is at most 78; \"Dobry\" is kept", false},
      {"name =", 2, "name: no value; \"N\" is kept", false},
      // A byte that is not UTF-8 in UTF-8 text; a file in a code page is read.
      {"name = żółw \xFF", 2, "name: not valid UTF-8; \"N\" is kept", false},
      {"farewell = bad \xB9 byte", 0, "read as Windows-1250; saving it as UTF-8 keeps it so", true},
      {"date = 1995-02-29", 2, "date: '1995-02-29' is no date written YYYY-MM-DD; \"\" is kept",
       false},
      {"encoding = cp437", 2,
       "encoding: unknown encoding 'cp437' (known: utf-8, utf-16, utf-32, windows-1250, "
       "iso-8859-2, cp852, mazovia); \"\" is kept",
       false},
      {"[text]\nodr = pages", 3, "[text] odr: 'pages' is neither lines nor flow; \"\" is kept",
       false},
      {"[encoding]\nodr = koi8", 3,
       "[encoding] odr: unknown encoding 'koi8' (known: utf-8, utf-16, utf-32, windows-1250, "
       "iso-8859-2, cp852, mazovia); \"\" is kept",
       false},
      {"farwell = Do zobaczenia", 2,
       "unknown key 'farwell' before any section (known: name, date, farewell, text, encoding); "
       "did you mean farewell?",
       true},
      {"[text]\nord = flow", 3,
       "unknown key 'ord' in [text] (known: mk2 fif tim mnt lis zab dow odr now); did you mean "
       "odr?",
       true},
      {"farewell = tab\x01", 2, "farewell: a control character; \"'Velmira #1' Luty'95\" is kept",
       false},
      {"text = paragraphs", 2, "text: 'paragraphs' is neither lines nor flow; \"lines\" is kept",
       false},
      {"just some words", 2, "neither 'key = value' nor [section]", false},
      {"[titles", 2, "a section is written [name]: the closing ] is missing", false},
      {"colour = 4", 2,
       "unknown key 'colour' before any section (known: name, date, farewell, text, encoding)",
       true},
      {"[menus]\nmain = X", 3,
       "unknown key 'main' in [menus] (known: first, second, review, leave)", true},
      {"[titles]\nabc = X", 3,
       "unknown key 'abc' in [titles] (known: mk2 fif tim mnt lis zab dow odr now)", true},
      {"[sounds]\nbeep = yes", 2,
       "unknown section [sounds] (there are [titles], [menus], [text] and [encoding]); its lines "
       "are not read",
       true},
      {"[titels]\nmk2 = X", 2,
       "unknown section [titels] (there are [titles], [menus], [text] and [encoding]); its lines "
       "are not read; did you mean [titles]?",
       true},
      {"name = M", 2, "name given again; this line's value is used", true},
  };
  const IssueWords sample = SampleIssueWords();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<IssueIniProblem> problems;
    const IssueWords words = Parse("name = N\n" + c.text + "\n", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].message, c.message);
    EXPECT_EQ(problems[0].warning, c.warning);
    EXPECT_EQ(words.titles, sample.titles);
    EXPECT_EQ(words.firstMenu, sample.firstMenu);
    if (!c.warning) {
      EXPECT_EQ(words.name, "N");
    }
  }
}

TEST(IssueIni, ATitleTellsEveryCharacterTheFontLacksAndKeepsTheRest) {
  std::vector<IssueIniProblem> problems;
  const IssueWords words = Parse("[titles]\ntim = GRA \u4E2D\u6587 \u2026\n", problems);
  ASSERT_EQ(problems.size(), 2u) << problems.back().message;
  EXPECT_EQ(problems[0].message,
            "[titles] tim: column 5: '\u4E2D' (U+4E2D) is not in the font; stored as ?");
  EXPECT_EQ(problems[1].message,
            "[titles] tim: column 6: '\u6587' (U+6587) is not in the font; stored as ?");
  EXPECT_TRUE(problems[0].warning && problems[1].warning);
  EXPECT_EQ(words.titles[2], "GRA \u4E2D\u6587 \u2026");
  // At the start, the same stand-ins as an article's: ? for each, … as ....
  EXPECT_EQ(StartParametersOf(words).titles[2].title, "GRA ?? ...");
}

TEST(IssueIni, DateEncodingAndHowEachArticleIsRead) {
  // Values that name a mode or an encoding in any case; a farewell counted
  // in screen columns (decomposed letters take one each).
  std::string farewell;
  for (int i = 0; i < 26; ++i) farewell += "z\u0307o\u0301l";
  const std::string text =
      "date = 1995-03-01\ntext = Flow\nencoding = Windows-1250\nfarewell = " + farewell +
      "\n[text]\nodr = LINES\n[encoding]\nodr = CP852\n";
  std::vector<IssueIniProblem> problems;
  const IssueWords words = Parse(text, problems);
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  EXPECT_EQ(words.date, "1995-03-01");
  EXPECT_EQ(words.farewell, farewell);
  const size_t odr = IssueArticleNumber("odr");
  ASSERT_LT(odr, kIssueArticleCount);
  EXPECT_EQ(ArticleTextOf(words, odr), "lines");
  EXPECT_EQ(ArticleEncodingOf(words, odr), "cp852");
  EXPECT_EQ(ArticleTextOf(words, 0), "flow");
  EXPECT_EQ(ArticleEncodingOf(words, 0), "windows-1250");
  // Written out and read again, as they were.
  const IssueWords again = Parse(IssueIniText(words), problems);
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  EXPECT_EQ(again.date, words.date);
  EXPECT_EQ(again.encoding, words.encoding);
  EXPECT_EQ(again.articleTexts, words.articleTexts);
  EXPECT_EQ(again.articleEncodings, words.articleEncodings);
}

TEST(IssueIni, IsReadInTheEncodingItIsSavedIn) {
  // CP852 bytes of "farewell = Żółw", "ŁĄKA"; in a code page its encoding
  // key decides over what the bytes look like, UTF-8 stays UTF-8.
  const std::string cp852 = "farewell = \xBD\xA2\x88w\n[titles]\nmk2 = \x9D\xA4KA\n";
  TextEncoding encoding = TextEncoding::Utf8;
  EXPECT_EQ(IssueIniUtf8(cp852, encoding), "farewell = Żółw\n[titles]\nmk2 = ŁĄKA\n");
  EXPECT_EQ(encoding, TextEncoding::Cp852);
  EXPECT_EQ(IssueIniUtf8("encoding = mazovia\nfarewell = \x86\n", encoding),
            "encoding = mazovia\nfarewell = ą\n");
  EXPECT_EQ(encoding, TextEncoding::Mazovia);
  EXPECT_EQ(IssueIniUtf8("encoding = cp852\nfarewell = żółw\n", encoding),
            "encoding = cp852\nfarewell = żółw\n");
  EXPECT_EQ(encoding, TextEncoding::Utf8);
}

// An issue.ini holds a few dozen lines: a longer one is read to its 1000th,
// with one message for the rest; after twenty problems one more counts the
// others. A key given again and again costs no more than once each.
TEST(IssueIni, ALongFileIsReadToItsLimitWithOneMessageForTheRest) {
  const std::string cut =
      "an issue.ini holds 1000 lines at most; this line and those after it are not read";
  std::string repeats;
  for (int i = 1; i <= 160000; ++i) repeats += "name = N" + std::to_string(i) + "\n";
  std::vector<IssueIniProblem> problems;
  IssueWords words = Parse(repeats, problems);
  EXPECT_EQ(words.name, "N1000") << "the last line read";
  ASSERT_EQ(problems.size(), 22u);
  EXPECT_EQ(problems[0].line, 2u);
  EXPECT_EQ(problems[19].line, 21u);
  EXPECT_EQ(problems[19].message, "name given again; this line's value is used");
  EXPECT_EQ(problems[20].line, 0u);
  EXPECT_EQ(problems[20].message, "979 more problems");
  EXPECT_TRUE(problems[20].warning) << "all the others were warnings";
  EXPECT_EQ(problems[21].line, 1001u);
  EXPECT_EQ(problems[21].message, cut);
  EXPECT_FALSE(problems[21].warning);

  std::string comments;
  for (int i = 0; i < 999; ++i) comments += "# a comment\n";
  problems.clear();
  words = Parse(comments + "name = Last\n", problems);
  EXPECT_TRUE(problems.empty()) << "1000 lines are read whole";
  EXPECT_EQ(words.name, "Last");
  problems.clear();
  words = Parse(comments + "# one more\nname = Late\n", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 1001u);
  EXPECT_EQ(problems[0].message, cut);
  EXPECT_EQ(words.name, SampleIssueWords().name);
}

TEST(IssueIni, TheSampleTextReadsBackAsTheSample) {
  const IssueWords sample = SampleIssueWords();
  std::vector<IssueIniProblem> problems;
  const IssueWords read = Parse(IssueIniText(sample), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(read.name, sample.name);
  EXPECT_EQ(read.farewell, sample.farewell);
  EXPECT_EQ(read.titles, sample.titles);
  EXPECT_EQ(read.firstMenu, sample.firstMenu);
  EXPECT_EQ(read.secondMenu, sample.secondMenu);
  EXPECT_EQ(read.reviewMenu, sample.reviewMenu);
  EXPECT_EQ(read.leaveEntry, sample.leaveEntry);
  EXPECT_EQ(read.text, "lines");
  IssueWords flowing = sample;
  flowing.text = "flow";
  EXPECT_EQ(Parse(IssueIniText(flowing), problems).text, "flow");
  EXPECT_TRUE(problems.empty());
}

TEST(IssueIni, StartParametersCarryTitlesInTheFontsCodes) {
  IssueWords words = SampleIssueWords();
  words.titles[0] = "PODRĘCZNIK: „LS”";
  words.farewell = "'Velmira #2' Marzec'95";
  const StartParameters start = StartParametersOf(words);
  ASSERT_EQ(start.titles.size(), kIssueArticleCount);
  EXPECT_EQ(start.titles[0].fileName, "mk2.vel");
  EXPECT_EQ(start.titles[0].title, "PODReCZNIK: \"LS\"");  // ę is drawn by the code of e
  // The sample's titles give exactly the program's own.
  EXPECT_EQ(start.titles[3].fileName, "mnt.vel");
  EXPECT_EQ(start.titles[3].title, "MIEJSCE NA TWoJ ARTYKUl");
  EXPECT_EQ(start.titles[8].title, "NOWOsCI");
  EXPECT_EQ(start.farewell, "'Velmira #2' Marzec'95");
}

TEST(IssueIni, FolderFileIsFoundInAnyCaseAndNamedInMessages) {
  TempFolder folder;
  EXPECT_FALSE(ReadIssueIni(folder.path.string()).found);

  const std::string path = folder / "Issue.INI";
  const std::string text = "name = Numer 2\n[titles]\nmk2 =\nzzz = 1\n";
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  const IssueIniRead read = ReadIssueIni(folder.path.string());
  EXPECT_TRUE(read.found);
  EXPECT_EQ(read.words.name, "Numer 2");
  EXPECT_EQ(read.words.titles[0], "MK II");
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_EQ(read.errors[0], path + ":3: [titles] mk2: no value; \"MK II\" is kept");
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0], path +
                                  ":4: warning: unknown key 'zzz' in [titles] (known: mk2 fif "
                                  "tim mnt lis zab dow odr now)");

  WriteBytes(folder / "issue.ini", {'x'});
  const IssueIniRead twice = ReadIssueIni(folder.path.string());
  ASSERT_EQ(twice.errors.size(), 1u);
  EXPECT_NE(twice.errors[0].find("Issue.INI, issue.ini differ only in case"), std::string::npos);
  EXPECT_EQ(twice.words.name, "Velmira #1");
}

}  // namespace
