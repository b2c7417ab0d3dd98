#include "formats/reading.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/files/file_bytes.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

namespace fs = std::filesystem;

constexpr const char* kReadingHeader = "velmira reading 1";

constexpr uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr uint64_t kFnvPrime = 1099511628211ULL;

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

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string IssueContentDigest(const std::string& folder) {
  uint64_t hash = kFnvOffset;
  std::error_code error;
  std::vector<fs::path> found(std::size(kIssueFileNames));
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = LowerCase(entry.path().filename().string());
    for (size_t i = 0; i < std::size(kIssueFileNames); ++i) {
      if (name == kIssueFileNames[i] && found[i].empty()) found[i] = entry.path();
    }
  }
  for (size_t i = 0; i < found.size(); ++i) {
    std::vector<uint8_t> bytes;
    std::string unread;
    const bool read = !found[i].empty() && ReadFileBytes(found[i].string(), bytes, unread);
    Mix(hash, kIssueFileNames[i], std::char_traits<char>::length(kIssueFileNames[i]) + 1);
    const uint64_t size = read ? bytes.size() : ~uint64_t{0};
    Mix(hash, &size, sizeof size);
    Mix(hash, bytes.data(), bytes.size());
  }
  return Hex(hash);
}

void Reading::Begin(const std::string& digest, const std::string& text) {
  *this = Reading{};
  digest_ = digest;
  // Line by line, without streams (they would weigh on the web page's size).
  std::string_view rest = text;
  auto nextLine = [&rest](std::string_view& line) {
    if (rest.empty()) return false;
    const size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kReadingHeader) return;
  if (!nextLine(line) || line != "issue " + digest) return;
  std::vector<std::vector<ScanCode>> groups;
  while (nextLine(line)) {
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
        if (digit < 0 || digits >= 4) return;  // not a reading of ours
        key = key * 16 + static_cast<uint32_t>(digit);
      }
      if (key == 0) return;
      group.push_back(static_cast<ScanCode>(key));
    }
    if (!group.empty()) groups.push_back(group);
  }
  replay_ = std::move(groups);
}

void Reading::GoOnFor(const std::string& digest) {
  std::vector<std::vector<ScanCode>> replay;
  if (!ended_) {
    Waiting();
    replay = std::move(groups_);
  }
  *this = Reading{};
  digest_ = digest;
  replay_ = std::move(replay);
}

bool Reading::NextReplayed(uint32_t emptyChecksInARow, std::vector<ScanCode>& keys) {
  if (!Replaying() || emptyChecksInARow < 2) return false;
  keys = replay_[next_++];
  return true;
}

bool Reading::Waiting() {
  if (open_.empty()) return false;
  groups_.push_back(std::move(open_));
  open_.clear();
  return true;
}

std::string Reading::Text() const {
  if (ended_) return {};
  std::string text = std::string(kReadingHeader) + "\nissue " + digest_ + "\n";
  for (const std::vector<ScanCode>& group : groups_) {
    for (size_t i = 0; i < group.size(); ++i) {
      char word[8];
      std::snprintf(word, sizeof word, "%s%x", i > 0 ? " " : "", group[i]);
      text += word;
    }
    text += '\n';
  }
  return text;
}

std::string ReadingFileFor(const std::string& folder) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    base = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  std::error_code error;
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
