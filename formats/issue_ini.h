// issue.ini: the words an issue folder may give in place of the sample
// issue's (its name, the line at the exit, the article titles, the menus'
// names), read by one parser for velmira, the web page, velmira-check and
// the tools. UTF-8, one key a line:
//
//   # Velmira, issue 2
//   name = Velmira #2, marzec 1995
//   date = 1995-03-01
//   farewell = 'Velmira #2' Marzec'95
//   [titles]
//   mk2 = PODRĘCZNIK: LS
//   [menus]
//   first = ARTYKUŁY
//   [text]
//   odr = flow
//   [encoding]
//   odr = cp852
//
// Comments are whole lines starting with # or ;. A value is everything after
// the first =, trimmed, taken as written. Every key left out, and every
// one that cannot be used, keeps the sample issue's value. The file itself
// may be in any encoding an article may (host/text/text_encoding.h); when
// it is in a code page, its encoding key names which.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/text_encoding.h"
#include "platform/start_parameters.h"

namespace velmira::formats {

constexpr const char* kIssueIniName = "issue.ini";
constexpr size_t kIssueArticleCount = 9;
constexpr size_t kFarewellMaxChars = 78;  // screen columns of one console line, after the line ends
constexpr size_t kTitleMaxChars = 24;     // where the header's marquee turns

// The nine articles by name (mk2 ...), in the order of kIssueFileNames[2..].
extern const char* const IssueArticleNames[kIssueArticleCount];

struct IssueWords {
  std::string name;      // window titles, the web page
  std::string date;      // the issue's date, YYYY-MM-DD (a shelf sorts by it); "" none
  std::string farewell;  // written at the exit
  // How the tools read the articles' text: "lines" (a text line a line) or
  // "flow" (paragraphs joined and filled), as velmira-article --flow; and
  // per article ([text], "" the issue's).
  std::string text;
  std::array<std::string, kIssueArticleCount> articleTexts;
  // The encoding the articles' text files are in (a name TextEncodingNamed
  // takes), and per article ([encoding]); "": found from each file.
  std::string encoding;
  std::array<std::string, kIssueArticleCount> articleEncodings;
  // The header title of each article (order of IssueArticleNames), UTF-8 as
  // written; each one is known to fit the font and the header.
  std::array<std::string, kIssueArticleCount> titles;
  // The names of the section menus and of their leave entry, as text for
  // what speaks of where the reader is (the pictures cannot be read back).
  std::string firstMenu, secondMenu, reviewMenu, leaveEntry;
};

// The sample issue's own words, the defaults of every issue.
IssueWords SampleIssueWords();

// How article number i (order of IssueArticleNames) is read: its own text
// and encoding, else the issue's.
const std::string& ArticleTextOf(const IssueWords& words, size_t i);
const std::string& ArticleEncodingOf(const IssueWords& words, size_t i);

// The article number of name (mk2 ...), or kIssueArticleCount for none.
size_t IssueArticleNumber(std::string_view name);

// issue.ini's bytes as UTF-8: as text_encoding.h finds it, a code page the
// one its own encoding key names; how it was read in encoding.
std::string IssueIniUtf8(std::string_view bytes, host::TextEncoding& encoding);

struct IssueIniProblem {
  size_t line = 0;  // from 1; 0: the file as a whole
  std::string message;
  bool warning = false;  // else an error: the key keeps its default
};

// The words that the file's bytes give (read as IssueIniUtf8 reads them),
// over the sample issue's, with a problem for each line that cannot be used
// or is not understood, and a warning when it is not in UTF-8.
IssueWords ParseIssueIni(std::string_view bytes, std::vector<IssueIniProblem>& problems);

// "FILE:LINE: what is wrong", a warning marked as one.
std::string IssueIniMessage(const std::string& file, const IssueIniProblem& problem);

// The text of an issue.ini that gives these words, every key written.
std::string IssueIniText(const IssueWords& words);

// Reads folder's issue.ini (its name in any case) over the sample issue's
// words. found tells whether there is one; messages name its bad lines
// and the reason it could not be read.
struct IssueIniRead {
  bool found = false;
  IssueWords words = SampleIssueWords();
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};
IssueIniRead ReadIssueIni(const std::string& folder);

// What the program is given at its start for these words: the nine titles in
// the font's codes, and the farewell.
platform::StartParameters StartParametersOf(const IssueWords& words);

}  // namespace velmira::formats
