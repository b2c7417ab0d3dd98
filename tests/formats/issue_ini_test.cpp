#include "formats/issue_ini.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::formats;

namespace {

IssueSettings Parse(std::string_view text, std::vector<IssueIniProblem>& problems) {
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
  const IssueSettings settings = Parse(text, problems);
  EXPECT_TRUE(problems.empty()) << problems.front().message;
  EXPECT_EQ(settings.name, "Velmira #2, marzec 1995");
  EXPECT_EQ(settings.farewell, "'Velmira #2' Marzec'95");
  EXPECT_EQ(settings.titles[0], "PODRĘCZNIK: LS");
  EXPECT_EQ(settings.titles[1], "SAGA # not a comment");
  EXPECT_EQ(settings.titles[2], "ABCDEFGHIJKLMNOPQRSTU\u2026");
  EXPECT_EQ(settings.firstMenu, "ARTYKUŁY = TEKSTY");
  EXPECT_EQ(settings.leaveEntry, "WYJŚCIE");
  // What the text leaves out keeps the sample issue's values.
  const IssueSettings sample = SampleIssueSettings();
  EXPECT_EQ(settings.titles[3], sample.titles[3]);
  EXPECT_EQ(settings.secondMenu, "HUMOR");
  EXPECT_EQ(settings.reviewMenu, "RECENZJE GIER");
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
       "farewell: 79 characters; the farewell is at most 78; \"'Velmira #1' Luty'95\" is kept",
       false},
      {"farewell = " + std::string(78, 'x') + "\n[titles]\nmk2 = ABCDEFGHIJKLMNOPQRSTUVWXY", 4,
       "[titles] mk2: 25 characters in the font; a title is at most 24; \"MK II\" is kept", false},
      // The font's characters are counted: the ellipsis takes three.
      {"[titles]\nfif = ABCDEFGHIJKLMNOPQRSTUV\u2026", 3,
       "[titles] fif: 25 characters in the font; a title is at most 24; \"FIFA\" is kept", false},
      {"[titles]\ntim = GRA \u4E2D", 3,
       "[titles] tim: column 5: '\u4E2D' (U+4E2D) is not in the font; \"TIM 2\" is kept", false},
      {"name =", 2, "name: no value; \"N\" is kept", false},
      {"name = bad \xFF byte", 2, "name: not valid UTF-8; \"N\" is kept", false},
      {"farewell = tab\x01", 2, "farewell: a control character; \"'Velmira #1' Luty'95\" is kept",
       false},
      {"text = paragraphs", 2, "text: 'paragraphs' is neither lines nor flow; \"lines\" is kept",
       false},
      {"just some words", 2, "neither 'key = value' nor [section]", false},
      {"[titles", 2, "a section is written [name]: the closing ] is missing", false},
      {"colour = 4", 2, "unknown key 'colour' before any section (known: name, farewell, text)",
       true},
      {"[menus]\nmain = X", 3,
       "unknown key 'main' in [menus] (known: first, second, review, leave)", true},
      {"[titles]\nabc = X", 3,
       "unknown key 'abc' in [titles] (known: mk2 fif tim mnt lis zab dow odr now)", true},
      {"[sounds]\nbeep = yes", 2,
       "unknown section [sounds] (there are [titles] and [menus]); its lines are not read", true},
      {"name = M", 2, "name given again; this line's value is used", true},
  };
  const IssueSettings sample = SampleIssueSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<IssueIniProblem> problems;
    const IssueSettings settings = Parse("name = N\n" + c.text + "\n", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_EQ(problems[0].message, c.message);
    EXPECT_EQ(problems[0].warning, c.warning);
    EXPECT_EQ(settings.titles, sample.titles);
    EXPECT_EQ(settings.firstMenu, sample.firstMenu);
    if (!c.warning) {
      EXPECT_EQ(settings.name, "N");
    }
  }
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
  IssueSettings settings = Parse(repeats, problems);
  EXPECT_EQ(settings.name, "N1000") << "the last line read";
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
  settings = Parse(comments + "name = Last\n", problems);
  EXPECT_TRUE(problems.empty()) << "1000 lines are read whole";
  EXPECT_EQ(settings.name, "Last");
  problems.clear();
  settings = Parse(comments + "# one more\nname = Late\n", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 1001u);
  EXPECT_EQ(problems[0].message, cut);
  EXPECT_EQ(settings.name, SampleIssueSettings().name);
}

TEST(IssueIni, TheSampleTextReadsBackAsTheSample) {
  const IssueSettings sample = SampleIssueSettings();
  std::vector<IssueIniProblem> problems;
  const IssueSettings read = Parse(IssueIniText(sample), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(read.name, sample.name);
  EXPECT_EQ(read.farewell, sample.farewell);
  EXPECT_EQ(read.titles, sample.titles);
  EXPECT_EQ(read.firstMenu, sample.firstMenu);
  EXPECT_EQ(read.secondMenu, sample.secondMenu);
  EXPECT_EQ(read.reviewMenu, sample.reviewMenu);
  EXPECT_EQ(read.leaveEntry, sample.leaveEntry);
  EXPECT_EQ(read.text, "lines");
  IssueSettings flowing = sample;
  flowing.text = "flow";
  EXPECT_EQ(Parse(IssueIniText(flowing), problems).text, "flow");
  EXPECT_TRUE(problems.empty());
}

TEST(IssueIni, StartParametersCarryTitlesInTheFontsCodes) {
  IssueSettings settings = SampleIssueSettings();
  settings.titles[0] = "PODRĘCZNIK: „LS”";
  settings.farewell = "'Velmira #2' Marzec'95";
  const StartParameters start = StartParametersOf(settings);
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
  EXPECT_EQ(read.settings.name, "Numer 2");
  EXPECT_EQ(read.settings.titles[0], "MK II");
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
  EXPECT_EQ(twice.settings.name, "Velmira #1");
}

}  // namespace
