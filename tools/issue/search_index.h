// The shelf's static search: every word of the issues' text folded for case
// and diacritics, its forms mapped to their stems by a Hunspell dictionary
// at build time (the browser has none), and the index cut into parts by the
// first letters of a word so that a query fetches only the parts it needs.
//
// The parts, each a JSON file under search/:
//   w/KEY.json  {"f": {form: [stem, ...]}, "s": {stem: {"n": hits, "h": [hit, ...]}}}
//               or {"n": hits, "c": chunks, "k": [issue, ...]} when the hits
//               are kept apart, k the issue of each chunk's first hit and
//               then of the last hit (a query of several words fetches only
//               the chunks of the issues that can still match);
//               a form whose only stem is itself is not listed;
//   h/STEM-K.json  [hit, ...], chunk K of a stem's hits;
//   i/K.json    [{"p": path, "n": name, "d": date, "t": {article: title}}, ...]
//               the issues K * kIssuesPerPart onwards.
// A hit is [issue, article, page, line]: the issue's number in shelf order,
// the article's file stem, the page from 1 and that page's line holding the
// word. The first hit of a stem on a page stands for the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmira::tools {

constexpr size_t kHitsInline = 4;  // a stem with more keeps its hits apart
constexpr size_t kHitsPerChunk = 100;
constexpr size_t kIssuesPerPart = 64;
constexpr size_t kKeyLetters = 3;

// Lower case, diacritics dropped (ł as l): "ŹRÓDŁO" is "zrodlo".
std::string FoldWord(std::string_view word);

// The words of text: runs of letters and digits, as written.
std::vector<std::string> WordsOf(std::string_view text);

// The part a folded word lives in: its first letters, or x and their UTF-8
// in hex when they are not all a-z and 0-9. The page computes the same.
std::string PartKey(std::string_view folded);
// A stem as a file name, by the same rule.
std::string SafeName(std::string_view folded);

// The stems of a word through a Hunspell dictionary, in lower case.
class Stemmer {
 public:
  // Loads NAME.aff and NAME.dic; Ready() says whether it could.
  explicit Stemmer(const std::filesystem::path& dictionary);
  ~Stemmer();
  bool Ready() const;
  std::vector<std::string> Stems(const std::string& lowerWord);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Where the usual dictionary lives: hunspell-pl's, else empty.
std::filesystem::path PolishDictionary();

struct SearchIssue {
  std::string path;  // issues/NAME/, from the shelf's top
  std::string name;
  std::string date;
  std::map<std::string, std::string> titles;  // article stem → title
};

class SearchIndex {
 public:
  // stemmer may be null: each form is then its own stem.
  explicit SearchIndex(Stemmer* stemmer) : stemmer_(stemmer) {}

  // Issues are added in shelf order, each line of each page after its issue.
  size_t AddIssue(const SearchIssue& issue);
  void AddLine(size_t issue, const std::string& article, int page, const std::string& line);

  // What the issues that changed since an earlier index touch in it: the
  // parts and the stems of the words they had and have, and the first such
  // issue's number. The hits before it are as the earlier index has them.
  struct Change {
    std::set<std::string> keys;
    std::set<std::string> stems;
    size_t firstIssue = SIZE_MAX;
  };
  // Adds to change what line, of the issue numbered issue, touches.
  void AddChangeOf(size_t issue, const std::string& line, Change& change);

  using PutPart = std::function<bool(const std::string& path, const std::string& bytes)>;
  using KeepPart = std::function<bool(const std::string& path)>;
  // Gives every part, its path under search/ and its bytes, a few at a
  // time (the whole index need never be in memory as text), from up to jobs
  // threads at once; stops soon after the first false put returns, and
  // returns false then. With change, each file the change leaves as the
  // earlier index has it goes to keep unmade (a part whose key it does not
  // touch, a chunk of a stem it does not touch or of hits before its first
  // issue), and only a file keep cannot take is made and put.
  bool EachPart(int jobs, const PutPart& put, const Change* change = nullptr,
                const KeepPart& keep = {}) const;
  // Every part at once, for a small index.
  std::map<std::string, std::string> Parts() const;

  size_t FormCount() const { return forms_.size(); }
  size_t StemCount() const { return hits_.size(); }

 private:
  // A hit is small: the line and the article are kept once, by number.
  struct Hit {
    uint32_t issue;
    uint32_t line;
    uint16_t article;
    uint16_t page;
  };
  using FormEntry = std::pair<const std::string, std::set<std::string>>;
  using StemEntry = std::pair<const std::string, std::vector<Hit>>;
  const std::set<std::string>& StemsOf(const std::string& word);
  // One part, and the chunks of the stems in it.
  bool WritePart(const std::string& key, const std::vector<const FormEntry*>& forms,
                 const std::vector<const StemEntry*>& stems, const PutPart& put,
                 const Change* change, const KeepPart& keep) const;
  std::string HitsJson(const std::vector<Hit>& hits, size_t from, size_t to) const;

  Stemmer* stemmer_;
  std::vector<SearchIssue> issues_;
  std::vector<std::string> articles_;                          // the article stems hits name
  std::vector<std::string> lines_;                             // every line that holds a word
  std::map<std::string, std::set<std::string>> stemsByLower_;  // as written, lower → stems
  std::map<std::string, std::set<std::string>> forms_;         // folded form → folded stems
  std::map<std::string, std::vector<Hit>> hits_;               // folded stem → hits in order
  // A word as written, once seen: the hits of its stems, so that the next
  // time it is one look-up.
  std::unordered_map<std::string, std::vector<std::vector<Hit>*>> seen_;
};

}  // namespace velmira::tools
