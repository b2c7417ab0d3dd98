#include "host/command_line/command_line_texts.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"

namespace velmira::host {

namespace {

// The help's width: a terminal's 80 columns.
constexpr size_t kHelpColumns = 80;

// Characters, not bytes: Polish letters take two bytes and one column.
size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t pos = 0; pos < text.size(); ++columns) {
    char32_t c = 0;
    ReadUtf8Character(text, pos, c);
  }
  return columns;
}

// The words of one line of text; "320 x 200" stays one, as a size reads.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  bool glue = false;
  for (size_t start = 0; start < line.size();) {
    if (line[start] == ' ') {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < line.size() && line[end] != ' ') ++end;
    const std::string_view word = line.substr(start, end - start);
    if (!words.empty() && (glue || word == "x")) {
      words.back() += Joined({" ", word});
    } else {
      words.emplace_back(word);
    }
    glue = word == "x";
    start = end;
  }
  return words;
}

// text filled into lines of width columns at most, each after indent
// (the first line's indent is left to the caller); a line break in text
// stays one.
std::string Filled(std::string_view text, size_t indent, size_t width) {
  std::string out;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (start > 0) out += Joined({"\n", std::string(indent, ' ')});
    size_t column = 0;
    for (const std::string& word : Words(text.substr(start, end - start))) {
      const size_t columns = Columns(word);
      if (column > 0 && column + 1 + columns > width) {
        out += Joined({"\n", std::string(indent, ' ')});
        column = 0;
      }
      if (column > 0) {
        out += ' ';
        ++column;
      }
      out += word;
      column += columns;
    }
    start = end + 1;
  }
  return out;
}

// CLI11's own Formatter with its labels and headings in the reader's
// language, and options and subcommands laid out within 80 columns: names
// apart (a flag's negation beside it, no value glued on, a positional by its
// name alone), the description filled under its column and the default said
// in words after it.
class TranslatedFormatter : public CLI::Formatter {
 public:
  // The first argument is the key CLI11 looks a label up by, so it stays English. The translations
  // are taken once, when the formatter is made: a language chosen later does not reach these
  // labels.
  TranslatedFormatter() {
    label("Usage", Tr("Usage"));
    label("OPTIONS", Tr("OPTIONS"));
    label("SUBCOMMAND", Tr("SUBCOMMAND"));
    label("SUBCOMMANDS", Tr("SUBCOMMANDS"));
    label("Positionals", Tr("Positionals"));
    label("REQUIRED", Tr("REQUIRED"));
    label("Env", Tr("Env"));
    label("Needs", Tr("Needs"));
    label("Excludes", Tr("Excludes"));
    // CLI11's own names of values, where an option gives none.
    label("TEXT", Tr("TEXT"));
    label("INT", Tr("INT"));
    label("FLOAT", Tr("FLOAT"));
  }

  std::string make_group(std::string group, bool isPositional,
                         std::vector<const CLI::Option*> options) const override {
    // Only CLI11's default group name is replaced; a group the program named itself passes through
    // as given.
    if (group == "Options") group = Tr("Options");
    return CLI::Formatter::make_group(group, isPositional, options);
  }

  // A positional's name is its value's: no CLI11 type name (TEXT) after it.
  std::string make_option(const CLI::Option* option, bool isPositional) const override {
    return Row(make_option_name(option, isPositional) +
                   (isPositional ? std::string() : make_option_opts(option)),
               make_option_desc(option));
  }

  std::string make_subcommand(const CLI::App* subcommand) const override {
    return Row(subcommand->get_display_name(true), subcommand->get_description());
  }

  // A positional in the usage line by its names alone; one that takes a
  // value for each of its names, the later ones optional, nests them:
  // [FILE001 [FILE002]], where CLI11 writes FILE001 FILE002(0x).
  std::string make_option_usage(const CLI::Option* option) const override {
    const std::vector<std::string> names = Words(option->get_name(true, false));
    const int least = option->get_expected_min();
    const int most = option->get_expected_max();
    std::string usage;
    if (names.size() > 1 && static_cast<int>(names.size()) == most) {
      size_t open = 0;
      for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) usage += ' ';
        if (static_cast<int>(i) >= least) {
          usage += '[';
          ++open;
        }
        usage += names[i];
      }
      usage += std::string(open, ']');
      return option->get_required() || least == 0 ? usage : Joined({"[", usage, "]"});
    }
    usage = option->get_name(true, false);
    if (most > 1) usage += "...";
    return option->get_required() ? usage : Joined({"[", usage, "]"});
  }

  std::string make_option_name(const CLI::Option* option, bool isPositional) const override {
    if (isPositional) return option->get_name(true, false);
    std::string names;
    for (const std::string& name : option->get_snames()) {
      names += (names.empty() ? "-" : ", -") + name;
    }
    for (const std::string& name : option->get_lnames()) {
      names += (names.empty() ? "--" : ", --") + name;
    }
    return names;
  }

  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return "";
    return Joined({" ", get_label(option->get_type_name())});
  }

  std::string make_option_desc(const CLI::Option* option) const override {
    std::string description = option->get_description();
    // A flag with a negation ("--x,!--no-x") is off unless given.
    if (!option->get_fnames().empty()) return description + " " + Tr("(default: no)");
    if (option->get_type_size() != 0 && !option->get_default_str().empty()) {
      description += Joined({" ", Format(Tr("(default: %s)"), option->get_default_str().c_str())});
    }
    return description;
  }

  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
    // The heading of the subcommands' default group is written here, not
    // through make_group.
    std::string text = CLI::Formatter::make_subcommands(app, mode);
    const std::string heading = "\nSubcommands:\n";
    if (const size_t at = text.find(heading); at != std::string::npos) {
      text.replace(at, heading.size(), Joined({"\n", Tr("Subcommands"), ":\n"}));
    }
    return text;
  }

 private:
  // One line of an option or a subcommand: its names, then its description
  // from the column on, filled within 80 columns (under the names when they
  // reach the column).
  std::string Row(const std::string& names, const std::string& description) const {
    std::string row = Joined({"  ", names});
    if (description.empty()) return row + "\n";
    const size_t column = get_column_width();
    if (Columns(row) >= column) {
      row += "\n";
      row += std::string(column, ' ');
    } else {
      row += std::string(column - Columns(row), ' ');
    }
    return row + Filled(description, column, kHelpColumns - column) + "\n";
  }
};

void TranslateHelpOf(CLI::App& app, const std::shared_ptr<CLI::FormatterBase>& formatter) {
  app.formatter(formatter);
  // The pointer is null for an app whose help flag was taken away.
  if (CLI::Option* help = app.get_help_ptr()) help->description(Tr("Show this help and exit"));
  // The filter that accepts everything matters: without one, CLI11 returns only the subcommands
  // already parsed, and before parsing there are none.
  for (CLI::App* subcommand : app.get_subcommands([](CLI::App*) { return true; })) {
    TranslateHelpOf(*subcommand, formatter);
  }
}

// The text of message after marker, or empty where it has none.
std::string After(std::string_view message, std::string_view marker) {
  const size_t at = message.find(marker);
  return at == std::string_view::npos ? std::string()
                                      : std::string(message.substr(at + marker.size()));
}

// The option CLI11 names at the front of "NAME: what".
std::string NameBefore(std::string_view message, std::string_view marker) {
  // Without the marker, find gives npos and the whole message comes back, where After would give
  // an empty string.
  return std::string(message.substr(0, message.find(marker)));
}

std::string Extras(std::string_view message) {
  std::string_view listed = message;
  if (const size_t at = message.find("not expected: "); at != std::string_view::npos) {
    listed = message.substr(at + 14);
  }
  // CLI11 lists them last first.
  std::vector<std::string_view> words;
  for (size_t start = 0; start <= listed.size();) {
    const size_t end = std::min(listed.find(' ', start), listed.size());
    words.push_back(listed.substr(start, end - start));
    start = end + 1;
  }
  std::string given;
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    given += Joined({given.empty() ? "" : " ", *word});
  }
  const unsigned long count = words.size();
  if (count == 1 && given.starts_with("-")) return Format(Tr("unknown option '%s'"), given.c_str());
  return Format(TrPlural("%lu unexpected argument: %s", "%lu unexpected arguments: %s", count),
                count, given.c_str());
}

std::string Mismatch(std::string_view message) {
  // "Expected exactly 1 arguments to NAME, got 2" names it in the middle.
  if (std::string name = After(message, " arguments to "); !name.empty()) {
    name = NameBefore(name, ",");
    return Format(Tr("%s was given the wrong number of values"), name.c_str());
  }
  if (message.find(" was given a disallowed flag override") != std::string_view::npos) {
    const std::string name = NameBefore(message, " was given");
    return Format(Tr("%s takes no value"), name.c_str());
  }
  const std::string name = NameBefore(message, ":");
  // "--out: 1 required TEXT missing" becomes "--out needs a value".
  if (message.ends_with(" missing")) return Format(Tr("%s needs a value"), name.c_str());
  return Format(Tr("%s was given the wrong number of values"), name.c_str());
}

// Two of CLI11's wordings carry the rejected value, in opposite orders: "Could not convert:
// --scale = big" has the name first, "The value big is not an allowed value for --scale" the value
// first. Both give the same sentence. What remains concerns flags and has the name before a colon.
std::string Conversion(std::string_view message) {
  if (std::string rest = After(message, "Could not convert: "); !rest.empty()) {
    const std::string name = NameBefore(rest, " = ");
    const std::string value = After(rest, " = ");
    return Format(Tr("%s: '%s' is not a value it takes"), name.c_str(), value.c_str());
  }
  if (std::string rest = After(message, "The value "); !rest.empty()) {
    const std::string value = NameBefore(rest, " is not an allowed value for ");
    const std::string name = After(rest, " is not an allowed value for ");
    return Format(Tr("%s: '%s' is not a value it takes"), name.c_str(), value.c_str());
  }
  const std::string name = NameBefore(message, ":");
  if (message.ends_with("too many inputs for a flag")) {
    return Format(Tr("%s takes no value"), name.c_str());
  }
  return Format(Tr("%s takes true or false"), name.c_str());
}

std::string Required(std::string_view message) {
  // Holds only when the name before " is required" is a single word: in "--out is required" both
  // searches give 5. In "A subcommand is required" they give 1 and 12, so it goes on to the
  // subcommand test below.
  if (message.ends_with(" is required") && message.find(' ') == message.rfind(" is required")) {
    const std::string name = NameBefore(message, " is required");
    return Format(Tr("%s is required"), name.c_str());
  }
  if (message.find("subcommand") != std::string_view::npos) return Tr("a subcommand is required");
  return Format(Tr("options are missing: %s"), std::string(message).c_str());
}

}  // namespace

void TranslateHelp(CLI::App& app) {
  TranslateHelpOf(app, std::make_shared<TranslatedFormatter>());
}

std::string DescribeParseError(const CLI::ParseError& error) {
  // A view into the text error owns; each branch returns a string of its own, so nothing points
  // into error afterwards.
  const std::string_view message = error.what();
  // A subcommand's own extras come as "SUBCOMMAND: The following ...".
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return Extras(message);
  // These CLI11 types derive from ParseError side by side, so the order of the tests does not
  // decide the result. CLI11's request for help is a ParseError too and would get the general last
  // sentence here.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return Mismatch(message);
  if (dynamic_cast<const CLI::ConversionError*>(&error)) return Conversion(message);
  if (dynamic_cast<const CLI::RequiredError*>(&error)) return Required(message);
  // The checks' own messages ("NAME: what is wrong") are the program's,
  // already translated.
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return std::string(message);
  if (dynamic_cast<const CLI::RequiresError*>(&error)) {
    // "--a requires --b" gives "--a" and "--b", in the order the sentence needs them.
    const std::string first = NameBefore(message, " requires ");
    const std::string second = After(message, " requires ");
    return Format(Tr("%s needs %s as well"), first.c_str(), second.c_str());
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    const std::string first = NameBefore(message, " excludes ");
    const std::string second = After(message, " excludes ");
    return Format(Tr("%s and %s cannot be given together"), first.c_str(), second.c_str());
  }
  if (dynamic_cast<const CLI::FileError*>(&error)) {
    const std::string name = NameBefore(message, " was not readable");
    return Format(Tr("%s cannot be read"), name.c_str());
  }
  if (dynamic_cast<const CLI::InvalidError*>(&error)) return Tr("too many arguments");
  return Format(Tr("the command line could not be read (%s)"), std::string(message).c_str());
}

}  // namespace velmira::host
