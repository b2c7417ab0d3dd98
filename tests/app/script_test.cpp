#include "app/script.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/place.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "shell/place_report.h"
#include "tests/support/temp_folder.h"

using namespace velmira::platform;
using namespace velmira::headless;
using namespace velmira::app;

namespace {

using Keys = std::vector<std::pair<uint8_t, uint8_t>>;

// What a program reads for keystrokes (scan code, character code): the
// character, or 0 and the scan code for an extended key.
std::vector<uint8_t> BytesOf(const Keys& keys) {
  std::vector<uint8_t> bytes;
  for (const auto& [scanCode, character] : keys) {
    bytes.push_back(character);
    if (character == 0) bytes.push_back(scanCode);
  }
  return bytes;
}

// What a program reads after step's keys went through the emulated keyboard.
std::vector<uint8_t> BytesTyped(const ScriptStep& step) {
  ResetMachine(MachineConfig{});
  for (const KeyChange& change : step.keys) ReportKey(change.key, change.down, 0);
  std::vector<uint8_t> bytes;
  while (KeyWaiting()) bytes.push_back(ReadKeyByte());
  return bytes;
}

Script Parsed(std::string_view text) {
  Script script;
  ScriptError error;
  EXPECT_TRUE(ParseScript(text, script, error)) << text << ": " << error.message;
  return script;
}

TEST(ParseScript, ReadsEachStepWithItsLine) {
  Script script = Parsed(
      "# a comment line\n"
      "\n"
      "  wait 250ms  # settle\n"
      "idle\r\n"
      "key down enter\n"
      "type Hi!\n"
      "shot out dir/first shot.png\n"
      "vram planes.bin\n"
      "record the menu.gif\n"
      "record stop\n"
      "record big.GIF   4x3 # in 4:3\n"
      "quit\n");
  ASSERT_EQ(script.steps.size(), 10u);
  const StepKind kinds[] = {
      StepKind::Wait, StepKind::Idle,   StepKind::Key,        StepKind::Type,   StepKind::Shot,
      StepKind::Vram, StepKind::Record, StepKind::RecordStop, StepKind::Record, StepKind::Quit};
  for (size_t i = 0; i < script.steps.size(); ++i) {
    EXPECT_EQ(script.steps[i].kind, kinds[i]) << i;
    EXPECT_EQ(script.steps[i].line, static_cast<int>(i) + 3) << i;
  }
  EXPECT_EQ(script.steps[0].duration, 250 * kPicosecondsPerMillisecond);
  EXPECT_EQ(BytesTyped(script.steps[2]), BytesOf(Keys{{80, 0}, {28, 13}}));
  EXPECT_EQ(BytesTyped(script.steps[3]), BytesOf(Keys{{0x23, 'H'}, {0x17, 'i'}, {0x02, '!'}}));
  EXPECT_EQ(script.steps[4].file, "out dir/first shot.png");
  EXPECT_EQ(script.steps[5].file, "planes.bin");
  EXPECT_EQ(script.steps[6].file, "the menu.gif");
  EXPECT_FALSE(script.steps[6].fourByThree);
  EXPECT_EQ(script.steps[8].file, "big.GIF");
  EXPECT_TRUE(script.steps[8].fourByThree);
}

TEST(ParseScript, EmptyAndCommentOnlyScriptsHaveNoSteps) {
  EXPECT_TRUE(Parsed("").steps.empty());
  EXPECT_TRUE(Parsed("\n \t\n# nothing\n   # more\n").steps.empty());
  EXPECT_EQ(Parsed("idle").steps.size(), 1u);  // no line end after the last step
}

// An editor may begin a UTF-8 file with a byte-order mark: it is no part of
// the first line, and anywhere else it is a stray character as any other.
TEST(ParseScript, AByteOrderMarkBeginningTheScriptIsSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  Script script = Parsed(mark + "idle\ntype A\n");
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].kind, StepKind::Idle);
  EXPECT_TRUE(Parsed(mark + "# only a comment\n").steps.empty());
  EXPECT_TRUE(Parsed(mark).steps.empty());
  ScriptError error;
  EXPECT_FALSE(ParseScript("idle\n" + mark + "idle", script, error));
  EXPECT_EQ(error.line, 2);
  ScriptLineParser parser;
  ScriptStep step;
  bool isStep = false;
  ASSERT_TRUE(parser.Parse(mark + "wait 1s", isStep, step, error)) << error.message;
  EXPECT_EQ(step.kind, StepKind::Wait);
}

TEST(ParseScript, TimesAreExact) {
  struct Case {
    const char* text;
    EmulatedTime picoseconds;
  };
  const Case cases[] = {
      {"wait 250ms", 250 * kPicosecondsPerMillisecond},
      {"wait 2s", 2 * kPicosecondsPerSecond},
      {"wait 1.5s", 1'500'000'000'000ull},
      {"wait 0.001s", kPicosecondsPerMillisecond},
      {"wait 0.5ms", 500'000'000ull},
      {"wait 14.268184799ms", 14'268'184'799ull},
      {"wait 0s", 0},
      {"wait 600s", 600 * kPicosecondsPerSecond},
      {"wait 600000ms", 600 * kPicosecondsPerSecond},
      {"wait 10min", 600 * kPicosecondsPerSecond},
      {"wait 0.5min", 30 * kPicosecondsPerSecond},
  };
  for (const Case& c : cases) {
    Script script = Parsed(c.text);
    ASSERT_EQ(script.steps.size(), 1u) << c.text;
    EXPECT_EQ(script.steps[0].duration, c.picoseconds) << c.text;
  }
}

TEST(ParseScript, KeyNamesGiveTheirBiosKeystrokes) {
  struct Case {
    const char* text;
    Keys keys;
  };
  const Case cases[] = {
      {"key up down left right", {{72, 0}, {80, 0}, {75, 0}, {77, 0}}},
      {"key enter esc", {{28, 13}, {1, 27}}},
      {"key Enter ESC", {{28, 13}, {1, 27}}},
      {"key H m P K", {{35, 'H'}, {50, 'm'}, {25, 'P'}, {37, 'K'}}},
      {"key 'M' ' ' 'x'", {{50, 'M'}, {57, ' '}, {45, 'x'}}},
      {"key '#' # a quoted # is a key, the next one a comment", {{4, '#'}}},
      {"key ''' 1 0 - = [ ; , / \\ `",
       {{40, '\''},
        {2, '1'},
        {11, '0'},
        {12, '-'},
        {13, '='},
        {26, '['},
        {39, ';'},
        {51, ','},
        {53, '/'},
        {43, '\\'},
        {41, '`'}}},
      {"key ctrl+m ctrl+M ctrl+c", {{50, 13}, {50, 13}, {46, 3}}},
  };
  for (const Case& c : cases) {
    Script script = Parsed(c.text);
    ASSERT_EQ(script.steps.size(), 1u) << c.text;
    EXPECT_EQ(BytesTyped(script.steps[0]), BytesOf(c.keys)) << c.text;
  }
}

TEST(ParseScript, TypeTakesTheRestOfTheLine) {
  Script script = Parsed("type  a b~ # not typed");
  ASSERT_EQ(script.steps.size(), 1u);
  EXPECT_EQ(BytesTyped(script.steps[0]), BytesOf(Keys{{30, 'a'}, {57, ' '}, {48, 'b'}, {41, '~'}}));
}

TEST(ParseScript, RefusesMalformedLinesNamingLineAndFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"jump", "line 1: unknown step 'jump'"},
      {"idle\n\nWait 2s", "line 3: unknown step 'Wait'"},
      {"wait", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 2", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 2 s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait -1s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait .5s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 1.s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 1e3ms", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 2 min", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 10m", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 10.0001min", "line 1: 'wait' may last 10 minutes at most"},
      {"wait 1s 2s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 99999999999999999999s", "line 1: 'wait' needs a time like 250ms, 2s, 1.5s or 10min"},
      {"wait 600.001s", "line 1: 'wait' may last 10 minutes at most"},
      {"idle now", "line 1: 'idle' takes nothing after it"},
      {"quit 0", "line 1: 'quit' takes nothing after it"},
      {"key", "line 1: 'key' needs key names like up, down, left, right, enter, esc, H or 'M'"},
      {"key # only a comment",
       "line 1: 'key' needs key names like up, down, left, right, enter, esc, H or 'M'"},
      {"key up pgdn", "line 1: unknown key 'pgdn'"},
      {"key ab", "line 1: unknown key 'ab'"},
      {"key 'ab'", "line 1: unknown key ''ab''"},
      {"key ctrl+1", "line 1: unknown key 'ctrl+1'"},
      {"key \xc4\x85", "line 1: unknown key '\xc4\x85'"},
      {"type", "line 1: 'type' needs the text to type"},
      {"type za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87",
       "line 1: 'type' can type printable ASCII characters only, not the one at column 8"},
      {"type a\tb",
       "line 1: 'type' can type printable ASCII characters only, not the one at column 7"},
      {"shot", "line 1: 'shot' needs a file name"},
      {"vram   # no file", "line 1: 'vram' needs a file name"},
      {"record",
       "line 1: 'record' needs a file name ending in .gif (then 4x3 for a 4:3 capture), or stop"},
      {"record menu.png",
       "line 1: 'record' needs a file name ending in .gif (then 4x3 for a 4:3 capture), or stop"},
      {"record 4x3",
       "line 1: 'record' needs a file name ending in .gif (then 4x3 for a 4:3 capture), or stop"},
      {"record a.gif 16x9",
       "line 1: 'record' needs a file name ending in .gif (then 4x3 for a 4:3 capture), or stop"},
      {"idle\nrecord a.gif\nwait 1s\nrecord b.gif 4x3",
       "line 4: a capture is already running (from line 2); 'record stop' ends it"},
      {"record stop", "line 1: 'record stop' with no capture running"},
      {"record a.gif\nrecord stop\n\nrecord stop", "line 4: 'record stop' with no capture running"},
      {"at odr:2", "line 1: 'at' needs an issue to find its places in"},
  };
  for (const Case& c : cases) {
    Script script;
    ScriptError error;
    EXPECT_FALSE(ParseScript(c.text, script, error)) << c.text;
    EXPECT_EQ("line " + std::to_string(error.line) + ": " + error.message, c.error) << c.text;
  }
}

// `at` goes first only, to a place the issue has, its way's keys one press
// and release each, to be put in at waits of their own.
TEST(ParseScript, AtGoesFirstOnlyToAPlaceTheIssueHas) {
  TempFolder folder;
  WriteBytes(folder / "odr.vel", std::vector<uint8_t>(45 * 51, 0));
  const velmira::formats::PlaceMap places(velmira::shell::MagazineMap(), folder.path.string());
  ScriptLineParser knowing;
  knowing.KnowPlaces(&places);
  Script script;
  ScriptError error;
  ASSERT_TRUE(ParseScript("# to the editorial\n\nat odr:2\nshot a.png\n", script, error, knowing))
      << error.message;
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].kind, StepKind::At);
  EXPECT_EQ(script.steps[0].line, 3);
  std::vector<KeyChange> way;
  for (ScanCode key : {kPcKeyDown, kPcKeyDown, kPcKeyEnter, kPcKeyRight}) {
    way.push_back({key, true});
    way.push_back({key, false});
  }
  EXPECT_EQ(script.steps[0].keys, way);
  ASSERT_TRUE(ParseScript("at main\n", script, error, knowing));
  EXPECT_TRUE(script.steps[0].keys.empty()) << "the start is no key away";
  for (const char* quoted : {"at 'odr:2'\n", "at \"odr:2\"\n"}) {
    ASSERT_TRUE(ParseScript(quoted, script, error, knowing)) << quoted << error.message;
    EXPECT_EQ(script.steps[0].keys, way) << quoted;
  }

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"idle\nat odr", "line 2: 'at' goes only as the script's first step, before any other"},
      {"at odr\nat main", "line 2: 'at' goes only as the script's first step, before any other"},
      {"at", "line 1: 'at' needs one place like main, second/3 or odr:2"},
      {"at odr 2", "line 1: 'at' needs one place like main, second/3 or odr:2"},
      {"at 'odr 2'", "line 1: 'at' needs one place like main, second/3 or odr:2"},
      // Quotes are read as a shell reads them: '' is no place, quoted once.
      {"at ''",
       "line 1: no place '' in this issue; there are main/1-5, first/1-4, "
       "second/1-3, review/1-4 (a menu and its highlighted entry) and odr:1-3 (an "
       "article and its page)"},
      {"at \"\"",
       "line 1: no place '' in this issue; there are main/1-5, first/1-4, "
       "second/1-3, review/1-4 (a menu and its highlighted entry) and odr:1-3 (an "
       "article and its page)"},
      {"at now:1",
       "line 1: no place 'now:1' in this issue; there are main/1-5, first/1-4, "
       "second/1-3, review/1-4 (a menu and its highlighted entry) and odr:1-3 (an "
       "article and its page)"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseScript(c.text, script, error, knowing)) << c.text;
    EXPECT_EQ("line " + std::to_string(error.line) + ": " + error.message, c.error) << c.text;
  }
  ScriptLineParser afterAt;
  afterAt.KnowPlaces(&places, true);  // --at came first
  EXPECT_FALSE(ParseScript("at odr", script, error, afterAt));
}

// The system sees a name only up to a NUL, and a line is read in 4096 bytes
// at most: both are refused with the line's number.
TEST(ParseScript, RefusesANulInAFileNameAndLinesOver4096Bytes) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string error;  // "" when the script is accepted
  };
  const std::string longest = "type " + std::string(4091, 'x');
  const Case cases[] = {
      {"idle\nshot a\0b.png"s, "line 2: the file name holds a NUL byte"},
      {"vram \0"s, "line 1: the file name holds a NUL byte"},
      {"record a\0.gif"s, "line 1: the file name holds a NUL byte"},
      {"idle\n" + longest + "\n", ""},
      {"idle\n" + longest + "x\n", "line 2: the line is longer than 4096 bytes"},
      {"idle\n# " + std::string(5000, '#'), "line 2: the line is longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    Script script;
    ScriptError error;
    const bool parsed = ParseScript(c.text, script, error);
    EXPECT_EQ(parsed, c.error.empty()) << c.error;
    if (!parsed) {
      EXPECT_EQ("line " + std::to_string(error.line) + ": " + error.message, c.error);
    }
  }
}

// Lines given one at a time parse as the whole script does, what a line
// depends on (the capture running) kept between them.
TEST(ScriptLineParser, ParsesLinesAsTheyArriveKeepingTheCaptureRunning) {
  ScriptLineParser parser;
  ScriptStep step;
  ScriptError error;
  bool isStep = false;
  EXPECT_TRUE(parser.Parse("# a comment", isStep, step, error));
  EXPECT_FALSE(isStep);
  ASSERT_TRUE(parser.Parse("record a.gif", isStep, step, error)) << error.message;
  EXPECT_TRUE(isStep);
  EXPECT_EQ(step.kind, StepKind::Record);
  EXPECT_EQ(step.line, 2);
  EXPECT_FALSE(parser.Parse("record b.gif", isStep, step, error));
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.message, "a capture is already running (from line 2); 'record stop' ends it");
  EXPECT_TRUE(parser.Parse("record stop", isStep, step, error));
  EXPECT_EQ(step.kind, StepKind::RecordStop);
  EXPECT_EQ(parser.LineNumber(), 4);
}

}  // namespace
