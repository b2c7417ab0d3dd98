#include "tools/issue/search_index.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <hunspell/hunspell.hxx>
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/text/format.h"
#include "host/text/utf8.h"
#include "tools/issue/each_at_once.h"

namespace velmira::tools {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

bool IsWordCharacter(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return (U_GC_L_MASK | U_GC_N_MASK) & U_MASK(type);
}

std::string Lower(std::string_view word) {
  std::string lower;
  size_t pos = 0;
  char32_t c;
  while (pos < word.size()) {
    if (host::ReadUtf8Character(word, pos, c)) {
      host::AppendUtf8(lower, static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
    }
  }
  return lower;
}

// Text from one encoding to another through iconv; empty when it cannot be.
std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 4, '\0');
  std::string in = text;
  char* inAt = in.data();
  size_t inLeft = in.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

// Appends text as a JSON string; a malformed byte stands as U+FFFD rather
// than ending the build. The index is mostly such strings: written here
// directly, not through a JSON value each.
void AppendQuoted(std::string& out, std::string_view text) {
  static const char* const kDigits = "0123456789abcdef";
  out += '"';
  for (size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x80) {
      const size_t start = pos;
      char32_t character;
      if (host::ReadUtf8Character(text, pos, character)) {
        out.append(text.substr(start, pos - start));
      } else {
        out += "\xEF\xBF\xBD";
      }
      continue;
    }
    ++pos;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string Quoted(std::string_view text) {
  std::string out;
  AppendQuoted(out, text);
  return out;
}

std::string Hex(std::string_view text) {
  static const char* const kDigits = "0123456789abcdef";
  std::string hex = "x";
  for (const char c : text) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

}  // namespace

std::string FoldWord(std::string_view word) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  std::string folded;
  size_t pos = 0;
  char32_t c;
  while (pos < word.size()) {
    if (!host::ReadUtf8Character(word, pos, c)) continue;
    c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    // Letters with a stroke have no decomposition.
    if (c == U'ł') c = U'l';
    icu::UnicodeString parts;
    if (U_SUCCESS(status) && nfd->getDecomposition(static_cast<UChar32>(c), parts)) {
      for (int32_t i = 0; i < parts.length(); i = parts.moveIndex32(i, 1)) {
        const UChar32 part = parts.char32At(i);
        if (u_charType(part) != U_NON_SPACING_MARK) {
          host::AppendUtf8(folded, static_cast<char32_t>(part));
        }
      }
    } else if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) {
      host::AppendUtf8(folded, c);
    }
  }
  return folded;
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  size_t pos = 0;
  char32_t c;
  while (pos < text.size()) {
    // ASCII, most of the text, without a look-up: its letters and digits
    // are the only ones there.
    if (const auto byte = static_cast<unsigned char>(text[pos]); byte < 0x80) {
      ++pos;
      if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
          (byte >= '0' && byte <= '9')) {
        word += static_cast<char>(byte);
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
      continue;
    }
    const size_t start = pos;
    const bool read = host::ReadUtf8Character(text, pos, c);
    if (read && IsWordCharacter(c)) {
      word.append(text.substr(start, pos - start));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::string SafeName(std::string_view folded) {
  for (const char c : folded) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return Hex(folded);
  }
  return std::string(folded);
}

std::string PartKey(std::string_view folded) {
  size_t pos = 0;
  char32_t c;
  for (size_t letters = 0; letters < kKeyLetters && pos < folded.size(); ++letters) {
    host::ReadUtf8Character(folded, pos, c);
  }
  return SafeName(folded.substr(0, pos));
}

// ---- Stemmer

struct Stemmer::State {
  std::unique_ptr<Hunspell> hunspell;
  std::string encoding;
};

Stemmer::Stemmer(const fs::path& dictionary) : state_(std::make_unique<State>()) {
  const fs::path aff = fs::path(dictionary).replace_extension(".aff");
  const fs::path dic = fs::path(dictionary).replace_extension(".dic");
  std::error_code failure;
  if (!fs::is_regular_file(aff, failure) || !fs::is_regular_file(dic, failure)) return;
  state_->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  state_->encoding = state_->hunspell->get_dict_encoding();
}

Stemmer::~Stemmer() = default;

bool Stemmer::Ready() const {
  return state_->hunspell != nullptr;
}

std::vector<std::string> Stemmer::Stems(const std::string& lowerWord) {
  std::vector<std::string> stems;
  if (!Ready()) return stems;
  const bool utf8 = state_->encoding == "UTF-8";
  const std::string word = utf8 ? lowerWord : Convert(lowerWord, state_->encoding.c_str(), "UTF-8");
  if (word.empty()) return stems;  // a letter the dictionary cannot hold
  for (const std::string& stem : state_->hunspell->stem(word)) {
    const std::string text = utf8 ? stem : Convert(stem, "UTF-8", state_->encoding.c_str());
    if (!text.empty()) stems.push_back(Lower(text));
  }
  return stems;
}

fs::path PolishDictionary() {
  for (const char* folder : {"/usr/share/hunspell", "/usr/share/myspell/dicts"}) {
    const fs::path dictionary = fs::path(folder) / "pl_PL";
    std::error_code failure;
    if (fs::is_regular_file(fs::path(dictionary).replace_extension(".dic"), failure)) {
      return dictionary;
    }
  }
  return {};
}

// ---- The index

size_t SearchIndex::AddIssue(const SearchIssue& issue) {
  issues_.push_back(issue);
  return issues_.size() - 1;
}

const std::set<std::string>& SearchIndex::StemsOf(const std::string& word) {
  const std::string lower = Lower(word);
  auto found = stemsByLower_.find(lower);
  if (found != stemsByLower_.end()) return found->second;
  std::set<std::string> stems;
  if (stemmer_) {
    for (const std::string& stem : stemmer_->Stems(lower)) stems.insert(FoldWord(stem));
  }
  if (stems.empty()) stems.insert(FoldWord(lower));
  return stemsByLower_.emplace(lower, std::move(stems)).first->second;
}

void SearchIndex::AddLine(size_t issue, const std::string& article, int page,
                          const std::string& line) {
  const std::vector<std::string> words = WordsOf(line);
  if (words.empty()) return;
  auto known = std::find(articles_.begin(), articles_.end(), article);
  if (known == articles_.end()) known = articles_.insert(articles_.end(), article);
  const auto articleNumber = static_cast<uint16_t>(known - articles_.begin());
  const auto lineNumber = static_cast<uint32_t>(lines_.size());
  lines_.push_back(line);
  for (const std::string& word : words) {
    auto seen = seen_.find(word);
    if (seen == seen_.end()) {
      const std::set<std::string>& stems = StemsOf(word);
      forms_[FoldWord(word)].insert(stems.begin(), stems.end());
      std::vector<std::vector<Hit>*> stemHits;
      for (const std::string& stem : stems) stemHits.push_back(&hits_[stem]);
      seen = seen_.emplace(word, std::move(stemHits)).first;
    }
    for (std::vector<Hit>* stemHits : seen->second) {
      std::vector<Hit>& hits = *stemHits;
      if (!hits.empty() && hits.back().issue == issue && hits.back().page == page &&
          hits.back().article == articleNumber) {
        continue;
      }
      hits.push_back(
          {static_cast<uint32_t>(issue), lineNumber, articleNumber, static_cast<uint16_t>(page)});
    }
  }
}

void SearchIndex::AddChangeOf(size_t issue, const std::string& line, Change& change) {
  change.firstIssue = std::min(change.firstIssue, issue);
  for (const std::string& word : WordsOf(line)) {
    change.keys.insert(PartKey(FoldWord(word)));
    for (const std::string& stem : StemsOf(word)) {
      change.keys.insert(PartKey(stem));
      change.stems.insert(stem);
    }
  }
}

std::string SearchIndex::HitsJson(const std::vector<Hit>& hits, size_t from, size_t to) const {
  std::string text = "[";
  for (size_t i = from; i < to && i < hits.size(); ++i) {
    const Hit& hit = hits[i];
    text += i > from ? ",[" : "[";
    text += std::to_string(hit.issue);
    text += ',';
    AppendQuoted(text, articles_[hit.article]);
    text += ',';
    text += std::to_string(hit.page);
    text += ',';
    AppendQuoted(text, lines_[hit.line]);
    text += ']';
  }
  return text + "]";
}

bool SearchIndex::WritePart(const std::string& key, const std::vector<const FormEntry*>& forms,
                            const std::vector<const StemEntry*>& stems, const PutPart& put,
                            const Change* change, const KeepPart& keep) const {
  const auto chunkPath = [](const std::string& stem, size_t k) {
    return host::Joined({"search/h/", SafeName(stem), "-", std::to_string(k), ".json"});
  };
  const auto chunksOf = [](const std::vector<Hit>& hits) {
    return hits.size() <= kHitsInline ? 0 : (hits.size() + kHitsPerChunk - 1) / kHitsPerChunk;
  };
  const std::string path = host::Joined({"search/w/", key, ".json"});
  // A part the change does not touch is the earlier one, all its files.
  if (change && !change->keys.contains(key)) {
    bool kept = true;
    for (size_t i = 0; kept && i < stems.size(); ++i) {
      const auto& [stem, hits] = *stems[i];
      for (size_t k = 0; kept && k < chunksOf(hits); ++k) kept = keep(chunkPath(stem, k));
    }
    if (kept && keep(path)) return true;
  }
  std::string text = "{\"f\":{";
  for (size_t i = 0; i < forms.size(); ++i) {
    const auto& [form, itsStems] = *forms[i];
    text += host::Joined({i ? "," : "", Quoted(form), ":["});
    for (auto stem = itsStems.begin(); stem != itsStems.end(); ++stem) {
      text += host::Joined({stem != itsStems.begin() ? "," : "", Quoted(*stem)});
    }
    text += "]";
  }
  text += "},\"s\":{";
  for (size_t i = 0; i < stems.size(); ++i) {
    const auto& [stem, hits] = *stems[i];
    text += host::Joined({i ? "," : "", Quoted(stem), ":{\"n\":", std::to_string(hits.size())});
    if (hits.size() <= kHitsInline) {
      text += host::Joined({",\"h\":", HitsJson(hits, 0, hits.size()), "}"});
      continue;
    }
    const size_t chunks = chunksOf(hits);
    text += host::Joined({",\"c\":", std::to_string(chunks), ",\"k\":["});
    for (size_t k = 0; k < chunks; ++k) {
      text += host::Joined({std::to_string(hits[k * kHitsPerChunk].issue), ","});
    }
    text += host::Joined({std::to_string(hits.back().issue), "]}"});
    // The chunks wholly before the change's first issue are as they were;
    // all of them, for a stem the change does not touch.
    size_t same = 0;
    if (change) {
      same =
          !change->stems.contains(stem)
              ? chunks
              : static_cast<size_t>(std::lower_bound(hits.begin(), hits.end(), change->firstIssue,
                                                     [](const Hit& hit, size_t issue) {
                                                       return hit.issue < issue;
                                                     }) -
                                    hits.begin()) /
                    kHitsPerChunk;
    }
    for (size_t k = 0; k < chunks; ++k) {
      if (k < same && keep(chunkPath(stem, k))) continue;
      if (!put(chunkPath(stem, k),
               HitsJson(hits, k * kHitsPerChunk, (k + 1) * kHitsPerChunk) + "\n")) {
        return false;
      }
    }
  }
  return put(path, text + "}}\n");
}

bool SearchIndex::EachPart(int jobs, const PutPart& put, const Change* change,
                           const KeepPart& keep) const {
  // A part holds the forms and the stems that begin with its letters: in
  // both maps they stand together.
  struct Part {
    std::vector<const FormEntry*> forms;
    std::vector<const StemEntry*> stems;
  };
  std::map<std::string, Part> parts;
  for (const auto& form : forms_) {
    if (form.second.size() == 1 && *form.second.begin() == form.first) continue;
    parts[PartKey(form.first)].forms.push_back(&form);
  }
  for (const auto& stem : hits_) parts[PartKey(stem.first)].stems.push_back(&stem);
  std::vector<std::pair<const std::string, Part>*> each;
  for (auto& entry : parts) each.push_back(&entry);
  std::atomic<bool> good = true;
  EachAtOnce(each.size(), jobs, [&](size_t at) {
    const auto& [key, part] = *each[at];
    if (good && !WritePart(key, part.forms, part.stems, put, change, keep)) good = false;
  });
  if (!good) return false;
  for (size_t k = 0; k * kIssuesPerPart < issues_.size(); ++k) {
    Json list = Json::array();
    for (size_t i = k * kIssuesPerPart; i < issues_.size() && i < (k + 1) * kIssuesPerPart; ++i) {
      const SearchIssue& issue = issues_[i];
      Json titles = Json::object();
      for (const auto& [stem, title] : issue.titles) titles[stem] = title;
      list.push_back({{"p", issue.path}, {"n", issue.name}, {"d", issue.date}, {"t", titles}});
    }
    if (!put(host::Joined({"search/i/", std::to_string(k), ".json"}),
             list.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"))
      return false;
  }
  return true;
}

std::map<std::string, std::string> SearchIndex::Parts() const {
  std::map<std::string, std::string> parts;
  EachPart(1, [&parts](const std::string& path, const std::string& bytes) {
    parts[path] = bytes;
    return true;
  });
  return parts;
}

}  // namespace velmira::tools
