/*
 * Turns issue.ini into IssueWords and back into text. The bytes are first decoded to UTF-8, where
 * an encoding key can overrule the detected one; ParseIssueIni then goes line by line, the current
 * section deciding where a key is kept and how its value is judged. Parsing starts from the
 * sample's words and a refused value changes nothing, so the result is complete whatever the
 * problems. ReadIssueIni finds the file in a folder and sorts the problems into errors and
 * warnings, and StartParametersOf converts the words for the start of the magazine. Titles, text
 * modes and encodings are held by article number, the position in IssueArticleNames.
 */
#include "formats/issue_ini.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "formats/article.h"
#include "formats/issue_check.h"
#include "formats/typography.h"
#include "host/files/file_bytes.h"
#include "host/text/ascii.h"
#include "host/text/format.h"
#include "host/text/text_encoding.h"
#include "host/text/translation.h"
#include "host/text/utf8.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace fs = std::filesystem;

// The position is the article's number: it indexes titles, articleTexts and articleEncodings, and
// kIssueFileNames two places further on. A change of order here must be made in the sample's
// titles and in kIssueFileNames too.
const char* const IssueArticleNames[kIssueArticleCount] = {
    "mk2", "fif", "tim", "mnt", "lis", "zab", "dow", "odr", "now",
};

namespace {

// An issue.ini holds a few dozen lines; one far longer is no issue's (a
// dropped file of another kind, say), and is read no further.
constexpr size_t kMostIssueIniLines = 1000;
// Limits the problems of single lines only. The note on the encoding, the count of those left out
// and the message about too many lines come on top, so one file gives at most 23.
constexpr size_t kMostIssueIniProblems = 20;

// The carriage return counts as a blank, so lines ending in CR LF read like those ending in LF.
// The result is a view into the caller's text and lives no longer than that.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The value's screen columns (a combining mark takes none), or an error:
// not UTF-8, or a control character.
bool CountColumns(std::string_view value, size_t& count, std::string& error) {
  count = 0;
  for (size_t pos = 0; pos < value.size();) {
    char32_t c = 0;
    // Also moves pos past the character, which is why the loop has no step of its own.
    if (!ReadUtf8Character(value, pos, c)) {
      error = Tr("not valid UTF-8");
      return false;
    }
    // Refuses the codes below the space, DEL and the range 0x80 to 0x9F. A tab inside a value
    // falls under this too; at the ends it was already trimmed.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      error = Tr("a control character");
      return false;
    }
    if (!IsCombiningMark(c)) ++count;
  }
  return true;
}

// Top stands for the lines before the first heading. Unknown follows a heading that is broken or
// not known, and keeps the lines after it out of every field.
enum class Section { Top, Titles, Menus, Text, Encoding, Unknown };

// Where a key of a section is kept, or null for a key the section lacks.
std::string* FieldOf(IssueWords& words, Section section, const std::string& key) {
  // Equals kIssueArticleCount when the key is no article, which the comparisons below take as a
  // key the section lacks.
  const size_t article = IssueArticleNumber(key);
  switch (section) {
    case Section::Top:
      if (key == "name") return &words.name;
      if (key == "date") return &words.date;
      if (key == "text") return &words.text;
      if (key == "encoding") return &words.encoding;
      if (key == "farewell") return &words.farewell;
      break;
    case Section::Titles:
      if (article < kIssueArticleCount) return &words.titles[article];
      break;
    case Section::Text:
      if (article < kIssueArticleCount) return &words.articleTexts[article];
      break;
    case Section::Encoding:
      if (article < kIssueArticleCount) return &words.articleEncodings[article];
      break;
    case Section::Menus:
      if (key == "first") return &words.firstMenu;
      if (key == "second") return &words.secondMenu;
      if (key == "review") return &words.reviewMenu;
      if (key == "leave") return &words.leaveEntry;
      break;
    case Section::Unknown:
      break;
  }
  return nullptr;
}

// Whether text is a date YYYY-MM-DD of the calendar.
bool IsDate(std::string_view text) {
  // Fixes the length and the dashes first, so the digit positions below are sure to lie inside the
  // text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (size_t at = starts[i]; at < starts[i] + lengths[i]; ++at) {
      if (text[at] < '0' || text[at] > '9') return false;
      parts[i] = parts[i] * 10 + (text[at] - '0');
    }
  }
  const int year = parts[0], month = parts[1], day = parts[2];
  // By the Gregorian rule 2000 is a leap year and 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays. 1996-02-29 passes with 29 <= 28 + 1, while
  // 1995-02-29 fails with 29 <= 28.
  return month >= 1 && month <= 12 && day >= 1 &&
         day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Why value cannot be key's, or empty when it can; what it can be with, in
// warnings (a title's characters stored as ?).
std::string ValueProblem(Section section, const std::string& key, std::string_view value,
                         std::vector<std::string>& warnings) {
  if (value.empty()) return Tr("no value");
  size_t columns = 0;
  std::string error;
  if (!CountColumns(value, columns, error)) return error;
  const bool top = section == Section::Top;
  if (top && key == "farewell" && columns > kFarewellMaxChars) {
    return Format(Tr("%zu columns; the farewell is at most %zu"), columns, kFarewellMaxChars);
  }
  if ((top && key == "text") || section == Section::Text) {
    // Any case is accepted; ParseIssueIni stores the value in lower case.
    const std::string mode = AsciiLowerCase(value);
    if (mode != "lines" && mode != "flow") {
      return Format(Tr("'%s' is neither lines nor flow"), std::string(value).c_str());
    }
  }
  // Only whether the name is known matters here; the encoding found is not used further.
  TextEncoding encoding = TextEncoding::Utf8;
  if (((top && key == "encoding") || section == Section::Encoding) &&
      !TextEncodingNamed(value, encoding)) {
    return Format(Tr("unknown encoding '%s' (known: %s)"), std::string(value).c_str(),
                  TextEncodingNames());
  }
  if (top && key == "date" && !IsDate(value)) {
    return Format(Tr("'%s' is no date written YYYY-MM-DD"), std::string(value).c_str());
  }
  if (section == Section::Titles) {
    std::string codes;
    // A title is measured in the font's codes, not in screen columns, as those codes are what
    // StartParametersOf hands on.
    TextToLineCodes(value, codes, warnings);
    if (codes.size() > kTitleMaxChars) {
      // The title is refused as a whole, so warnings about its single characters would only
      // distract.
      warnings.clear();
      return Format(Tr("%zu characters in the font; a title is at most %zu"), codes.size(),
                    kTitleMaxChars);
    }
  }
  return {};
}

// Gives an empty name for Top, so the id of a key there begins with a dot, as in ".name".
const char* SectionName(Section section) {
  switch (section) {
    case Section::Titles:
      return "titles";
    case Section::Menus:
      return "menus";
    case Section::Text:
      return "text";
    case Section::Encoding:
      return "encoding";
    default:
      return "";
  }
}

// These two lists serve the messages and the search for slips, while FieldOf decides what is
// accepted. A new key has to be added in both places, or it works without ever being suggested.
const char* const kTopKeys[] = {"name", "date", "farewell", "text", "encoding"};
const char* const kMenuKeys[] = {"first", "second", "review", "leave"};

std::vector<std::string> KeyListOf(Section section) {
  if (section == Section::Top) return {std::begin(kTopKeys), std::end(kTopKeys)};
  if (section == Section::Menus) return {std::begin(kMenuKeys), std::end(kMenuKeys)};
  // The titles, text and encoding sections all have the articles' names as their keys.
  return {std::begin(IssueArticleNames), std::end(IssueArticleNames)};
}

std::string KeysOf(Section section) {
  const char* separator = section == Section::Top || section == Section::Menus ? ", " : " ";
  std::string keys;
  for (const std::string& name : KeyListOf(section)) {
    if (!keys.empty()) keys += separator;
    keys += name;
  }
  return keys;
}

// The edits (a letter left out, added, changed, or two swapped) that make a
// into b.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped count as one edit: frist becomes first at cost 1, where two changed
      // letters would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The known key nearest to key, when it is near enough to be a slip of the
// keyboard; else empty.
std::string Nearest(const std::string& key, const std::vector<std::string>& knownKeys) {
  std::string nearest;
  // A short key allows one edit and a longer one two; with more, nearly any three-letter article
  // name would match any other.
  size_t best = key.size() <= 4 ? 1 : 2;
  for (const std::string& known : knownKeys) {
    const size_t distance = EditDistance(key, known);
    // The limit itself is still near enough for a first match; after that only a strictly smaller
    // distance replaces it. So a tie goes to the earlier name: xow is one edit from both dow and
    // now, and dow is offered.
    if (distance <= best && (nearest.empty() || distance < best)) {
      nearest = known;
      best = distance;
    }
  }
  return nearest;
}

std::string NearestKey(Section section, const std::string& key) {
  return Nearest(key, KeyListOf(section));
}

}  // namespace

// An empty entry means that the article has no setting of its own. The index must be below
// kIssueArticleCount, and the reference lives as long as words.
const std::string& ArticleTextOf(const IssueWords& words, size_t i) {
  return words.articleTexts[i].empty() ? words.text : words.articleTexts[i];
}

// Can still be empty, when neither the article nor the issue names an encoding.
const std::string& ArticleEncodingOf(const IssueWords& words, size_t i) {
  return words.articleEncodings[i].empty() ? words.encoding : words.articleEncodings[i];
}

// Compares exactly, so the name must be in lower case. An unknown name gives kIssueArticleCount,
// one past the last valid number, which callers must test before indexing.
size_t IssueArticleNumber(std::string_view name) {
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    if (name == IssueArticleNames[i]) return i;
  }
  return kIssueArticleCount;
}

// Decodes by detection first, which is enough to read the plain letters of an encoding key, and
// then again from the original bytes if that key names another encoding. The encoding finally used
// is returned through encoding.
std::string IssueIniUtf8(std::string_view bytes, TextEncoding& encoding) {
  DecodedText decoded = DecodeText(bytes);
  // In a code page, the encoding key before any section names which; UTF-8
  // (the form velmira-issue new writes) stays UTF-8 whatever the articles
  // are saved in.
  std::string_view text;
  // For UTF-8 the text stays empty, so the search below does not run at all.
  if (decoded.encoding != TextEncoding::Utf8) text = decoded.utf8;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may lack its line feed: then everything left is taken and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Beyond the first heading the word encoding no longer speaks for the whole file.
    if (line.starts_with('[')) break;
    const size_t equals = line.find('=');
    // A commented-out line does not match, because its key still carries the # in front.
    if (equals == std::string_view::npos ||
        AsciiLowerCase(Trimmed(line.substr(0, equals))) != "encoding") {
      continue;
    }
    TextEncoding named = TextEncoding::Utf8;
    // A name that is not known leaves the detected encoding in place; ParseIssueIni reports it
    // when it reaches the line.
    if (TextEncodingNamed(Trimmed(line.substr(equals + 1)), named) && named != decoded.encoding) {
      decoded.utf8 = DecodeTextAs(bytes, named);
      decoded.encoding = named;
    }
    // The first encoding key settles the matter, whether or not it changed anything.
    break;
  }
  encoding = decoded.encoding;
  return decoded.utf8;
}

// The date and the encodings are not set here, and IssueIniText writes them as commented examples
// while they are empty. The titles follow the order of IssueArticleNames.
IssueWords SampleIssueWords() {
  IssueWords words;
  words.name = "Velmira #1";
  words.farewell = "'Velmira #1' Luty'95";
  words.text = "lines";
  words.titles = {"MK II",           "FIFA",
                  "TIM 2",           "MIEJSCE NA TWÓJ ARTYKUŁ",
                  "LISTA PRZEBOJÓW", "ZABAWNE ZDARZENIE",
                  "DOWCIPY",         "OD REDAKCJI",
                  "NOWOŚCI"};
  words.firstMenu = "ARTYKUŁY";
  words.secondMenu = "HUMOR";
  words.reviewMenu = "RECENZJE GIER";
  words.leaveEntry = "WYJŚCIE";
  return words;
}

// Appends to problems and returns words that are complete in any case: a key that is absent or
// refused keeps the sample's value. Unknown keys and sections are warnings; broken lines and
// values that cannot be used are errors.
IssueWords ParseIssueIni(std::string_view bytes, std::vector<IssueIniProblem>& problems) {
  IssueWords words = SampleIssueWords();
  TextEncoding encoding = TextEncoding::Utf8;
  const std::string utf8 = IssueIniUtf8(bytes, encoding);
  if (encoding != TextEncoding::Utf8) problems.push_back({0, ReadAsNote(encoding), true});
  const size_t firstLine = problems.size();  // the lines' problems from here
  std::string_view text = utf8;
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
    // A comment takes a whole line: a # or ; after a value is part of that value.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto problem = [&](std::string message, bool warning) {
      problems.push_back({lineNumber, std::move(message), warning});
    };

    if (line.front() == '[') {
      // This also catches a line that is only "[", so the substr below has two brackets to take
      // off.
      if (line.back() != ']') {
        problem(Tr("a section is written [name]: the closing ] is missing"), false);
        // Without this the keys that follow would go into the section before the broken heading.
        section = Section::Unknown;
        continue;
      }
      const std::string name = AsciiLowerCase(Trimmed(line.substr(1, line.size() - 2)));
      section = name == "titles"     ? Section::Titles
                : name == "menus"    ? Section::Menus
                : name == "text"     ? Section::Text
                : name == "encoding" ? Section::Encoding
                                     : Section::Unknown;
      if (section == Section::Unknown) {
        std::string message =
            Format(Tr("unknown section [%s] (there are [titles], [menus], [text] and "
                      "[encoding]); its lines are not read"),
                   std::string(line.substr(1, line.size() - 2)).c_str());
        if (const std::string nearest = Nearest(name, {"titles", "menus", "text", "encoding"});
            !nearest.empty()) {
          message +=
              Joined({"; ", Format(Tr("did you mean %s?"), Joined({"[", nearest, "]"}).c_str())});
        }
        problem(std::move(message), true);
      }
      continue;
    }
    // The first equals sign divides the line, so a value may contain others.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem(Tr("neither 'key = value' nor [section]"), false);
      continue;
    }
    // Comes after the test for an equals sign, so a line that is no key at all is an error even in
    // a section that is not read.
    if (section == Section::Unknown) continue;
    const std::string key = AsciiLowerCase(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const std::string where =
        section == Section::Top ? key : std::string("[") + SectionName(section) + "] " + key;
    std::string* field = FieldOf(words, section, key);
    if (!field) {
      std::string message = section == Section::Top
                                ? Format(Tr("unknown key '%s' before any section (known: %s)"),
                                         key.c_str(), KeysOf(section).c_str())
                                : Format(Tr("unknown key '%s' in [%s] (known: %s)"), key.c_str(),
                                         SectionName(section), KeysOf(section).c_str());
      if (const std::string nearest = NearestKey(section, key); !nearest.empty()) {
        message += Joined({"; ", Format(Tr("did you mean %s?"), nearest.c_str())});
      }
      problem(std::move(message), true);
      continue;
    }
    std::vector<std::string> warnings;
    const std::string why = ValueProblem(section, key, value, warnings);
    if (!why.empty()) {
      // The value kept is the sample's, or that of an earlier line that set the same key.
      problem(Format(Tr("%s: %s; \"%s\" is kept"), where.c_str(), why.c_str(), field->c_str()),
              false);
      continue;
    }
    // The section is part of the id because an article's name may stand in several: titles.now and
    // text.now are no repeat. Only accepted values are entered, so a good line after a refused one
    // is not called a repeat either.
    const std::string id = std::string(SectionName(section)) + "." + key;
    if (std::find(given.begin(), given.end(), id) != given.end()) {
      problem(Format(Tr("%s given again; this line's value is used"), where.c_str()), true);
    } else {
      given.push_back(id);
    }
    for (const std::string& warning : warnings) {
      problem(where + ": " + warning, true);
    }
    // Text modes and encoding names are stored in lower case, so that FLOW is kept as flow; other
    // values keep the case they were written in.
    const bool named = (section == Section::Top && (key == "text" || key == "encoding")) ||
                       section == Section::Text || section == Section::Encoding;
    *field = named ? AsciiLowerCase(value) : std::string(value);
  }
  // A file of random lines has a problem every line: the first few tell.
  if (problems.size() - firstLine > kMostIssueIniProblems) {
    const size_t kept = firstLine + kMostIssueIniProblems;
    const size_t more = problems.size() - kept;
    // The summary is a warning only if everything it replaces was one; otherwise ReadIssueIni
    // would lose an error that fell beyond the limit.
    const bool onlyWarnings =
        std::all_of(problems.begin() + static_cast<long>(kept), problems.end(),
                    [](const IssueIniProblem& problem) { return problem.warning; });
    problems.resize(kept);
    problems.push_back(
        {0, Format(TrPlural("%zu more problem", "%zu more problems", more), more), onlyWarnings});
  }
  // Added after the shortening above, so that this message is always shown.
  if (cut) {
    problems.push_back({lineNumber,
                        Format(Tr("an issue.ini holds %zu lines at most; this line and those "
                                  "after it are not read"),
                               kMostIssueIniLines),
                        false});
  }
  return words;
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

std::string IssueIniText(const IssueWords& words) {
  std::string text =
      "# The issue's own words, in place of the sample issue's; a line left out\n"
      "# keeps the sample's value. A value is everything after the '='.\n"
      "# name: window titles and the web page. date: the issue's date,\n"
      "# YYYY-MM-DD. farewell: the line at the exit (at most 78 columns).\n"
      "# text: how the tools read articles/*.txt, lines (a text line a line of\n"
      "# the article) or flow (paragraphs joined and filled to 50 columns).\n"
      "# encoding: what the text files are saved in (utf-8, windows-1250,\n"
      "# iso-8859-2, cp852, mazovia, utf-16); left out, each file's is found.\n";
  text += "name = " + words.name + "\n";
  // An empty value would be refused as "no value" when the file is read back, so a date that is
  // not set is written as a commented example. The encoding below is treated the same way.
  text += words.date.empty() ? "# date = 1995-03-01\n" : "date = " + words.date + "\n";
  text += "farewell = " + words.farewell + "\n";
  text += "text = " + words.text + "\n";
  text += words.encoding.empty() ? "# encoding = windows-1250\n"
                                 : "encoding = " + words.encoding + "\n";
  text +=
      "\n# The title in each article's header, by article (at most 24 characters).\n"
      "[titles]\n";
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    text += std::string(IssueArticleNames[i]) + " = " + words.titles[i] + "\n";
  }
  text +=
      "\n# The names of the menus and of their leave entry, as their pictures show\n"
      "# them: the first and second section menus and the game-review menu.\n"
      "[menus]\n";
  text += "first = " + words.firstMenu + "\n";
  text += "second = " + words.secondMenu + "\n";
  text += "review = " + words.reviewMenu + "\n";
  text += "leave = " + words.leaveEntry + "\n";
  // Per article, in place of the issue's text and encoding.
  const struct {
    const char* section;
    const char* comment;
    const char* example;
    const std::array<std::string, kIssueArticleCount>& values;
  } perArticle[] = {
      {"text", "\n# How an article's text is read, when not as the issue's text says.\n",
       "# odr = flow\n", words.articleTexts},
      {"encoding", "\n# An article's encoding, when not the issue's.\n", "# odr = cp852\n",
       words.articleEncodings},
  };
  for (const auto& section : perArticle) {
    text += section.comment;
    text += Joined({"[", section.section, "]\n"});
    bool any = false;
    for (size_t i = 0; i < kIssueArticleCount; ++i) {
      // Only the articles with a setting of their own are listed; the others follow the issue's
      // setting and need no line.
      if (section.values[i].empty()) continue;
      text += std::string(IssueArticleNames[i]) + " = " + section.values[i] + "\n";
      any = true;
    }
    // With no entry the section shows a commented example, which sets nothing when it is read
    // back.
    if (!any) text += section.example;
  }
  return text;
}

// No file leaves found false and both lists empty, which is no error. The words are filled in only
// once the file has been read, so after an error about the file itself they are not those of any
// issue.ini.
IssueIniRead ReadIssueIni(const std::string& folder) {
  IssueIniRead read;
  std::error_code failure;
  const EntriesByName entries = IssueFolderEntries(folder, failure);
  const auto found = entries.find(kIssueIniName);
  if (found == entries.end()) return read;
  std::vector<std::string> names = found->second;
  // Set before the file is opened, so that one that is doubled or unreadable is not mistaken for
  // one that is absent.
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
  read.words = ParseIssueIni(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problems);
  for (const IssueIniProblem& problem : problems) {
    (problem.warning ? read.warnings : read.errors).push_back(IssueIniMessage(path, problem));
  }
  return read;
}

// Pairs each title, converted to the font's codes, with the name of its article's file. The
// farewell is passed on as the text it is.
StartParameters StartParametersOf(const IssueWords& words) {
  StartParameters start;
  for (size_t i = 0; i < kIssueArticleCount; ++i) {
    std::string codes;
    std::vector<std::string> warnings;  // told when the file was read
    TextToLineCodes(words.titles[i], codes, warnings);
    // The first two names in kIssueFileNames are the pictures, so article 0 takes entry 2.
    start.titles.push_back({kIssueFileNames[2 + i], codes});
  }
  start.farewell = words.farewell;
  return start;
}

}  // namespace velmira::formats
