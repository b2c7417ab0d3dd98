#include "host/command_line/command_line_texts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {
namespace {

// A command line with the kinds of option velmira and the tools have.
struct Command {
  CLI::App app{"test", "test"};
  int scale = 0;
  bool flag = false;
  std::string dir;
  std::string speed;
  bool a = false;
  bool b = false;
  bool c = false;

  Command() {
    app.add_option("--scale", scale)->type_name("N");
    app.add_flag("--flag", flag);
    app.add_option("--speed", speed)->check([](const std::string& text) {
      return text == "fast" ? std::string() : "'" + text + "' is not a speed";
    });
    CLI::Option* optionA = app.add_flag("--a", a);
    CLI::Option* optionB = app.add_flag("--b", b);
    CLI::Option* optionC = app.add_flag("--c", c);
    optionA->needs(optionB);
    optionA->excludes(optionC);
    app.add_option("DIR", dir)->required();
    TranslateHelp(app);
  }

  // The message for args, or "" when CLI11 took them.
  std::string Refusal(std::vector<std::string> args) {
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
      app.parse(args);
    } catch (const CLI::ParseError& error) {
      return DescribeParseError(error);
    }
    return "";
  }
};

TEST(CommandLineTextsTest, NamesTheOptionOrWordAtFault) {
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"d", "--colour"}, "unknown option '--colour'"},
      {{"d", "e"}, "1 unexpected argument: e"},
      {{"d", "e", "f"}, "2 unexpected arguments: e f"},
      {{"d", "--scale"}, "--scale needs a value"},
      {{"d", "--scale", "big"}, "--scale: 'big' is not a value it takes"},
      {{"d", "--flag=maybe"}, "--flag: 'maybe' is not a value it takes"},
      {{"d", "--speed", "slow"}, "--speed: 'slow' is not a speed"},
      {{}, "DIR is required"},
      {{"d", "--a"}, "--a needs --b as well"},
      {{"d", "--a", "--b", "--c"}, "--a and --c cannot be given together"},
      {{"d"}, ""},
  };
  for (const auto& one : cases) {
    Command command;
    EXPECT_EQ(command.Refusal(one.args), one.said) << one.args.size() << " words";
  }
}

TEST(CommandLineTextsTest, SubcommandRequired) {
  CLI::App app{"test", "test"};
  app.add_subcommand("make", "makes");
  app.require_subcommand(1, 1);
  TranslateHelp(app);
  try {
    app.parse(std::vector<std::string>{});
    FAIL() << "parsed without a subcommand";
  } catch (const CLI::ParseError& error) {
    EXPECT_EQ(DescribeParseError(error), "a subcommand is required");
  }
  const std::string help = app.help();
  for (const char* part : {"Usage: test [OPTIONS] SUBCOMMAND", "\nOptions:\n", "\nSubcommands:\n",
                           "Show this help and exit"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " not in:\n" << help;
  }
}

// Positionals are shown by their names alone, a list of them as what may be
// left out, and every line of the help fits 80 columns: option and
// subcommand descriptions alike go on under their column.
TEST(CommandLineTextsTest, HelpShowsPlainNamesWithinEightyColumns) {
  CLI::App app{"test", "test"};
  std::string out;
  std::vector<std::string> pictures;
  app.add_option("OUT", out, "the folder to write into")->required();
  app.add_option("FILE001 FILE002", pictures, "the pictures")->expected(0, 2);
  app.add_subcommand("preview", "the reader's window following the sources as they are saved");
  TranslateHelp(app);
  const std::string help = app.help();
  for (const char* part :
       {"Usage: test [OPTIONS] OUT [FILE001 [FILE002]] [SUBCOMMAND]", "\n  OUT  ",
        "\n  FILE001 FILE002  ",
        "\n  preview                     the reader's window following the sources as they\n"
        "                              are saved\n"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " not in:\n" << help;
  }
  EXPECT_EQ(help.find("TEXT"), std::string::npos) << help;
  for (size_t start = 0; start < help.size();) {
    const size_t end = std::min(help.find('\n', start), help.size());
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

// The Polish catalogue the build makes, asked for as a reader would.
class PolishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANGUAGE", "pl", 1);
    StartTranslations();
  }
  void TearDown() override {
    setenv("LANGUAGE", "", 1);
    std::setlocale(LC_MESSAGES, "C");
  }
};

TEST_F(PolishTest, PluralFormsFollowTheCount) {
  const struct {
    unsigned long count;
    const char* said;
  } cases[] = {
      {1, "1 nieoczekiwany argument: x"},         {2, "2 nieoczekiwane argumenty: x"},
      {5, "5 nieoczekiwanych argumentów: x"},     {12, "12 nieoczekiwanych argumentów: x"},
      {22, "22 nieoczekiwane argumenty: x"},      {25, "25 nieoczekiwanych argumentów: x"},
      {112, "112 nieoczekiwanych argumentów: x"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(
        Format(TrPlural("%lu unexpected argument: %s", "%lu unexpected arguments: %s", one.count),
               one.count, "x"),
        one.said);
  }
}

TEST_F(PolishTest, HelpAndErrorsInPolish) {
  Command command;
  EXPECT_EQ(command.Refusal({"d", "--colour"}), "nieznana opcja „--colour”");
  EXPECT_EQ(command.Refusal({"d", "--scale"}), "--scale wymaga wartości");
  const std::string help = command.app.help();
  for (const char* part :
       {"Użycie: test [OPCJE] DIR", "\nArgumenty:\n", "\nOpcje:\n", "Pokaż tę pomoc i zakończ"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " not in:\n" << help;
  }
  // A text with no translation stays English.
  EXPECT_STREQ(Tr("no such text in any catalogue"), "no such text in any catalogue");
}

}  // namespace
}  // namespace velmira::host
