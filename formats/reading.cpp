#include "formats/reading.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "formats/issue_check.h"
#include "host/files/file_bytes.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

namespace fs = std::filesystem;

constexpr const char* kReadingHeader = "velmira place 1";
// What older versions kept: every key group since the start.
constexpr const char* kHistoryHeader = "velmira reading 1";
constexpr const char* kIssueWord = "issue ";
constexpr const char* kPlaceWord = "at ";
constexpr const char* kRedrawnWord = " redrawn";

constexpr uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

// The hash is carried in and out, so successive calls digest their pieces as one byte sequence.
void Mix(uint64_t& hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= kFnvPrime;
  }
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string IssueContentDigest(const std::string& folder) {
  uint64_t hash = kFnvOffset;
  std::error_code error;
  const EntriesByName entries = IssueFolderEntries(folder, error);
  for (size_t i = 0; i < std::size(kIssueFileNames); ++i) {
    const auto found = entries.find(kIssueFileNames[i]);
    std::vector<uint8_t> bytes;
    std::string unread;
    const bool read =
        found != entries.end() &&
        ReadFileBytes((fs::path(folder) / found->second.front()).string(), bytes, unread);
    Mix(hash, kIssueFileNames[i], std::char_traits<char>::length(kIssueFileNames[i]) + 1);
    const uint64_t size = read ? bytes.size() : ~uint64_t{0};
    Mix(hash, &size, sizeof size);
    Mix(hash, bytes.data(), bytes.size());
  }
  return Hex(hash);
}

namespace {

// Line by line, without streams (they would weigh on the web page's size).
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

// The key groups of an old kept history, after its header and issue lines;
// false when a line is not one.
bool ReadKeyGroups(Lines& lines, std::vector<std::vector<ScanCode>>& groups) {
  std::string_view line;
  while (lines.Next(line)) {
    std::vector<ScanCode> group;
    size_t at = 0;
    while (at < line.size()) {
      if (line[at] == ' ') {
        ++at;
        continue;
      }
      uint32_t key = 0;
      size_t digits = 0;
      for (; at < line.size() && line[at] != ' '; ++at, ++digits) {
        const int digit = HexDigit(line[at]);
        if (digit < 0 || digits >= 4) return false;
        key = key * 16 + static_cast<uint32_t>(digit);
      }
      if (key == 0) return false;
      group.push_back(static_cast<ScanCode>(key));
    }
    if (!group.empty()) groups.push_back(group);
  }
  return true;
}

// The place line of a kept reading: "at PLACE", then "redrawn" for a main
// screen drawn again since the intro.
bool ReadPlaceLine(std::string_view line, const PlaceMap& places, Place& place) {
  if (!line.starts_with(kPlaceWord)) return false;
  line.remove_prefix(std::char_traits<char>::length(kPlaceWord));
  bool redrawn = false;
  if (line.ends_with(kRedrawnWord)) {
    redrawn = true;
    line.remove_suffix(std::char_traits<char>::length(kRedrawnWord));
  }
  if (!places.Read(line, place)) return false;
  if (redrawn && !(place.kind == PlaceKind::Menu && place.menu == MenuId::Main)) return false;
  place.mainRedrawn = redrawn;
  return true;
}

bool IsDigest(std::string_view text) {
  if (text.size() != 16) return false;
  for (char c : text) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

}  // namespace

bool KeptPlaceOf(const std::string& text, const PlaceMap& places, Place& place) {
  Lines lines(text);
  std::string_view header;
  std::string_view issue;
  std::string_view line;
  return lines.Next(header) && header == kReadingHeader && lines.Next(issue) &&
         issue.starts_with(kIssueWord) &&
         IsDigest(issue.substr(std::char_traits<char>::length(kIssueWord))) && lines.Next(line) &&
         ReadPlaceLine(line, places, place) && !lines.Next(line);
}

std::string Reading::Begin(const std::string& digest, const std::string& text,
                           const PlaceMap& places) {
  *this = Reading{};
  digest_ = digest;
  if (text.empty()) return {};
  Lines lines(text);
  std::string_view header;
  std::string_view issue;
  lines.Next(header);
  const bool read = lines.Next(issue) && issue.starts_with(kIssueWord) &&
                    IsDigest(issue.substr(std::char_traits<char>::length(kIssueWord)));
  const bool sameIssue = read && issue.substr(std::char_traits<char>::length(kIssueWord)) == digest;
  if (Place place; KeptPlaceOf(text, places, place)) {
    Replay(places.WayTo(places.Nearest(place)));
    return {};
  }
  if (read && header == kHistoryHeader) {
    // Keys of the issue as it was are no way on another.
    std::vector<std::vector<ScanCode>> groups;
    if (ReadKeyGroups(lines, groups)) {
      if (sameIssue) replay_ = std::move(groups);
      return {};
    }
  }
  return host::Tr("the kept reading is damaged; starting from the beginning");
}

void Reading::GoTo(const Place& place, const PlaceMap& places) {
  Replay(places.WayTo(place));
}

void Reading::GoOnFor(const std::string& digest, const PlaceMap& places) {
  const bool ended = ended_;
  const Place where = where_;
  *this = Reading{};
  digest_ = digest;
  if (!ended) Replay(places.WayTo(places.Nearest(where)));
}

void Reading::Replay(const std::vector<ScanCode>& way) {
  replay_.clear();
  next_ = 0;
  for (ScanCode key : way) replay_.push_back({key});
}

bool Reading::NextReplayed(uint32_t emptyChecksInARow, std::vector<ScanCode>& keys) {
  if (!Replaying() || emptyChecksInARow < 2) return false;
  keys = replay_[next_++];
  return true;
}

void Reading::PlaceChanged(const ProgramPlace& report) {
  if (report.kind == PlaceKind::End) return;
  if (report.kind != PlaceKind::Menu || report.menu != MenuId::Main) mainLeft_ = true;
  where_ = PlaceOf(report, mainLeft_);
}

bool Reading::Waiting() {
  if (waited_ == where_) return false;
  waited_ = where_;
  return true;
}

std::string Reading::Text() const {
  // At the start there is nowhere to go back to.
  if (ended_ || where_ == Place{}) return {};
  return std::string(kReadingHeader) + "\n" + kIssueWord + digest_ + "\n" + kPlaceWord +
         PlaceMap::Text(where_) + (where_.mainRedrawn ? kRedrawnWord : "") + "\n";
}

std::string ReadingFileFor(const std::string& folder) {
  std::string base;
  // A relative XDG_STATE_HOME is passed over in favour of HOME.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  std::error_code error;
  // Different spellings of one folder, such as issue and ./issue, thus share a reading; if the
  // path cannot be resolved, the folder is hashed as given.
  fs::path absolute = fs::weakly_canonical(fs::absolute(folder, error), error);
  const std::string path = absolute.empty() ? folder : absolute.string();
  uint64_t hash = kFnvOffset;
  Mix(hash, path.data(), path.size());
  return base + "/velmira/reading-" + Hex(hash) + ".txt";
}

std::string ReadKeptReading(const std::string& path, std::string& warning) {
  warning.clear();
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) return {};
  if (size > kLargestReading) {
    warning = Format(Tr("%s: %llu bytes; a kept reading holds %s at most, so the issue opens at "
                        "its beginning"),
                     path.c_str(), static_cast<unsigned long long>(size),
                     SizeInWords(kLargestReading).c_str());
    return {};
  }
  std::vector<uint8_t> bytes;
  std::string unread;
  if (!ReadFileBytes(path, bytes, unread, FileKinds::RegularOnly, kLargestReading)) return {};
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace velmira::formats
