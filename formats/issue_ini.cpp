#include "formats/issue_ini.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "host/files/file_bytes.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace fs = std::filesystem;

const char* const IssueArticleNames[kIssueArticleCount] = {
    "mk2", "fif", "tim", "mnt", "lis", "zab", "dow", "odr", "now",
};

namespace {

// An issue.ini holds a few dozen lines; one far longer is no issue's (a
// dropped file of another kind, say), and is read no further.
constexpr size_t kMostIssueIniLines = 1000;
constexpr size_t kMostIssueIniProblems = 20;

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The value's characters, or an error: not UTF-8, or a control character.
bool CountCharacters(std::string_view value, size_t& count, std::string& error) {
  count = 0;
  for (size_t pos = 0; pos < value.size();) {
    char32_t c = 0;
    if (!ReadUtf8Character(value, pos, c)) {
      error = Tr("not valid UTF-8");
      return false;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      error = Tr("a control character");
      return false;
    }
    ++count;
  }
  return true;
}

enum class Section { Top, Titles, Menus, Unknown };

// Where a key of a section is kept, or null for a key the section lacks.
std::string* SettingOf(IssueSettings& settings, Section section, const std::string& key) {
  if (section == Section::Top) {
    if (key == "name") return &settings.name;
    if (key == "text") return &settings.text;
    if (key == "farewell") return &settings.farewell;
  } else if (section == Section::Titles) {
    for (size_t i = 0; i < kIssueArticleCount; ++i) {
      if (key == IssueArticleNames[i]) return &settings.titles[i];
    }
  } else if (section == Section::Menus) {
    if (key == "first") return &settings.firstMenu;
    if (key == "second") return &settings.secondMenu;
    if (key == "review") return &settings.reviewMenu;
    if (key == "leave") return &settings.leaveEntry;
  }
  return nullptr;
}

// Why value cannot be key's, or empty when it can.
std::string ValueProblem(Section section, const std::string& key, std::string_view value) {
  if (value.empty()) return Tr("no value");
  size_t characters = 0;
  std::string error;
  if (!CountCharacters(value, characters, error)) return error;
  if (section == Section::Top && key == "farewell" && characters > kFarewellMaxChars) {
    return Format(Tr("%zu characters; the farewell is at most %zu"), characters, kFarewellMaxChars);
  }
  if (section == Section::Top && key == "text" && value != "lines" && value != "flow") {
    return Format(Tr("'%s' is neither lines nor flow"), std::string(value).c_str());
  }
  if (section == Section::Titles) {
    std::string codes;
    std::vector<std::string> errors;
    if (!TextToLineCodes(value, codes, errors)) return errors.front();
    if (codes.size() > kTitleMaxChars) {
      return Format(Tr("%zu characters in the font; a title is at most %zu"), codes.size(),
                    kTitleMaxChars);
    }
  }
  return {};
}

const char* SectionName(Section section) {
  return section == Section::Titles ? "titles" : section == Section::Menus ? "menus" : "";
}

std::string KeysOf(Section section) {
  if (section == Section::Top) return "name, farewell, text";
  if (section == Section::Menus) return "first, second, review, leave";
  std::string keys;
  // Appended piece by piece: GCC 12 at -O3 warns falsely of "" + string.
  for (const char* name : IssueArticleNames) {
    if (!keys.empty()) keys += ' ';
    keys += name;
  }
  return keys;
}

}  // namespace

IssueSettings SampleIssueSettings() {
  IssueSettings settings;
  settings.name = "Velmira #1";
  settings.farewell = "'Velmira #1' Luty'95";
  settings.text = "lines";
  settings.titles = {"MK II",           "FIFA",
                     "TIM 2",           "MIEJSCE NA TWÓJ ARTYKUŁ",
                     "LISTA PRZEBOJÓW", "ZABAWNE ZDARZENIE",
                     "DOWCIPY",         "OD REDAKCJI",
                     "NOWOŚCI"};
  settings.firstMenu = "ARTYKUŁY";
  settings.secondMenu = "HUMOR";
  settings.reviewMenu = "RECENZJE GIER";
  settings.leaveEntry = "WYJŚCIE";
  return settings;
}

IssueSettings ParseIssueIni(std::string_view text, std::vector<IssueIniProblem>& problems) {
  IssueSettings settings = SampleIssueSettings();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // byte order mark
  Section section = Section::Top;
  std::vector<std::string> given;  // "section.key" already set, once each, for repeats
  size_t lineNumber = 0;
  bool cut = false;
  while (!text.empty()) {
    ++lineNumber;
    if (lineNumber > kMostIssueIniLines) {
      cut = true;
      break;
    }
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto problem = [&](std::string message, bool warning) {
      problems.push_back({lineNumber, std::move(message), warning});
    };

    if (line.front() == '[') {
      if (line.back() != ']') {
        problem(Tr("a section is written [name]: the closing ] is missing"), false);
        section = Section::Unknown;
        continue;
      }
      const std::string name = LowerCase(Trimmed(line.substr(1, line.size() - 2)));
      section = name == "titles"  ? Section::Titles
                : name == "menus" ? Section::Menus
                                  : Section::Unknown;
      if (section == Section::Unknown) {
        problem(Format(Tr("unknown section [%s] (there are [titles] and [menus]); its lines are "
                          "not read"),
                       std::string(line.substr(1, line.size() - 2)).c_str()),
                true);
      }
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem(Tr("neither 'key = value' nor [section]"), false);
      continue;
    }
    if (section == Section::Unknown) continue;
    const std::string key = LowerCase(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const std::string where =
        section == Section::Top ? key : std::string("[") + SectionName(section) + "] " + key;
    std::string* setting = SettingOf(settings, section, key);
    if (!setting) {
      problem(section == Section::Top
                  ? Format(Tr("unknown key '%s' before any section (known: %s)"), key.c_str(),
                           KeysOf(section).c_str())
                  : Format(Tr("unknown key '%s' in [%s] (known: %s)"), key.c_str(),
                           SectionName(section), KeysOf(section).c_str()),
              true);
      continue;
    }
    const std::string why = ValueProblem(section, key, value);
    if (!why.empty()) {
      problem(Format(Tr("%s: %s; \"%s\" is kept"), where.c_str(), why.c_str(), setting->c_str()),
              false);
      continue;
    }
    const std::string id = std::string(SectionName(section)) + "." + key;
    if (std::find(given.begin(), given.end(), id) != given.end()) {
      problem(Format(Tr("%s given again; this line's value is used"), where.c_str()), true);
    } else {
      given.push_back(id);
    }
    *setting = std::string(value);
  }
  // A file of random lines has a problem every line: the first few tell.
  if (problems.size() > kMostIssueIniProblems) {
    const size_t more = problems.size() - kMostIssueIniProblems;
    const bool onlyWarnings =
        std::all_of(problems.begin() + kMostIssueIniProblems, problems.end(),
                    [](const IssueIniProblem& problem) { return problem.warning; });
    problems.resize(kMostIssueIniProblems);
    problems.push_back(
        {0, Format(TrPlural("%zu more problem", "%zu more problems", more), more), onlyWarnings});
  }
  if (cut) {
    problems.push_back({lineNumber,
                        Format(Tr("an issue.ini holds %zu lines at most; this line and those "
                                  "after it are not read"),
                               kMostIssueIniLines),
                        false});
  }
  return settings;
}

std::string IssueIniMessage(const std::string& file, const IssueIniProblem& problem) {
  std::string message = file;
  if (problem.line > 0) {
    message += ':';
    message += std::to_string(problem.line);
  }
  message += ": ";
  message += problem.warning ? Format(Tr("warning: %s"), problem.message.c_str()) : problem.message;
  return message;
}

std::string IssueIniText(const IssueSettings& settings) {
  std::string text =
      "# The issue's own words, in place of the sample issue's; a line left out\n"
      "# keeps the sample's value. UTF-8; a value is everything after the '='.\n"
      "# name: window titles and the web page. farewell: the line at the exit\n"
      "# (at most 78 characters). text: how the tools read articles/*.txt,\n"
      "# lines (a text line a line of the article) or flow (paragraphs joined\n"
      "# and filled to 50 columns).\n";
  text += "name = " + settings.name + "\n";
  text += "farewell = " + settings.farewell + "\n";
  text += "text = " + settings.text + "\n";
  text +=
      "\n# The title in each article's header, by article (at most 24 characters).\n"
      "[titles]\n";
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    text += std::string(IssueArticleNames[i]) + " = " + settings.titles[i] + "\n";
  }
  text +=
      "\n# The names of the menus and of their leave entry, as their pictures show\n"
      "# them: the first and second section menus and the game-review menu.\n"
      "[menus]\n";
  text += "first = " + settings.firstMenu + "\n";
  text += "second = " + settings.secondMenu + "\n";
  text += "review = " + settings.reviewMenu + "\n";
  text += "leave = " + settings.leaveEntry + "\n";
  return text;
}

IssueIniRead ReadIssueIni(const std::string& folder) {
  IssueIniRead read;
  std::error_code failure;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    if (LowerCase(name) == kIssueIniName) names.push_back(name);
  }
  if (names.empty()) return read;
  read.found = true;
  std::sort(names.begin(), names.end());
  if (names.size() > 1) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    read.errors.push_back(
        folder + ": " +
        Format(Tr("%s differ only in case; a DOS disk holds one (none is read)"), list.c_str()));
    return read;
  }
  const std::string path = (fs::path(folder) / names.front()).string();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(path, bytes, error)) {
    read.errors.push_back(path + ": " + error);
    return read;
  }
  std::vector<IssueIniProblem> problems;
  read.settings = ParseIssueIni(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problems);
  for (const IssueIniProblem& problem : problems) {
    (problem.warning ? read.warnings : read.errors).push_back(IssueIniMessage(path, problem));
  }
  return read;
}

StartParameters StartParametersOf(const IssueSettings& settings) {
  StartParameters start;
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    std::string codes;
    std::vector<std::string> errors;
    TextToLineCodes(settings.titles[i], codes, errors);
    start.titles.push_back({kIssueFileNames[2 + i], codes});
  }
  start.farewell = settings.farewell;
  return start;
}

}  // namespace velmira::formats
