/*
 * Puts CLI11's help and its parse errors into the reader's language, by two paths that share
 * nothing. For help, one formatter is hung on the app and every subcommand below it. For errors,
 * the exception's type picks a branch, which cuts the option's name and value out of CLI11's
 * English message and sets them in a translated sentence. The cutting rests on CLI11's exact
 * wording, so the markers searched for here must stay English and match the library's messages.
 */
#include "host/command_line/command_line_texts.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

// CLI11's own Formatter with its labels and headings in the reader's
// language; what it lays out is left as it is.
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

  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
    // The heading of the subcommands' default group is written here, not
    // through make_group.
    std::string text = CLI::Formatter::make_subcommands(app, mode);
    const std::string heading = "\nSubcommands:\n";
    // The line breaks and colon in the search keep it from matching the same word inside a
    // description. Without the heading the text is returned as CLI11 made it.
    if (const size_t at = text.find(heading); at != std::string::npos) {
      text.replace(at, heading.size(), "\n" + std::string(Tr("Subcommands")) + ":\n");
    }
    return text;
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
    // 14 is the length of "not expected: ".
    listed = message.substr(at + 14);
  }
  // CLI11 lists them last first.
  std::vector<std::string_view> words;
  // For "c b", end is 1 and then 3, the size; start becomes 4 and the loop stops. An empty list
  // still gives one empty word, so count is at least 1.
  for (size_t start = 0; start <= listed.size();) {
    const size_t end = std::min(listed.find(' ', start), listed.size());
    words.push_back(listed.substr(start, end - start));
    start = end + 1;
  }
  std::string given;
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    given += (given.empty() ? "" : " ") + std::string(*word);
  }
  const unsigned long count = words.size();
  // Only a lone word is called an option: "--x" is an unknown option, but "--x" with "5" is told
  // as 2 unexpected arguments.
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
