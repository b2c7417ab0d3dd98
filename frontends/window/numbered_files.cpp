/*
 * Finds unused file names by building each candidate and looking for it on the disk, and makes or
 * describes the folder they go in. No state is kept between calls, and an empty folder string
 * stands for the current folder throughout.
 */
#include "frontends/window/numbered_files.h"

#include <cstdio>
#include <filesystem>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::window {

std::string NumberedName(int number, const char* suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "velmira-%04d", number);
  return name + std::string(suffix);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return (std::filesystem::path(folder) / name).string();
}

// One suffix in use is enough to pass a number over: with velmira-0001.gif present, asking for
// .gif and .png gives 2 at the earliest.
int FirstFreeNumber(const std::string& folder, std::initializer_list<const char*> suffixes) {
  for (int number = 1; number <= kMostNumberedFiles; ++number) {
    bool taken = false;
    std::error_code ignored;
    for (const char* suffix : suffixes) {
      taken =
          taken || std::filesystem::exists(InFolder(folder, NumberedName(number, suffix)), ignored);
    }
    if (!taken) return number;
  }
  return 0;
}

bool MakeFolder(const std::string& folder, std::string& error) {
  if (folder.empty()) return true;
  std::error_code failure;
  if (std::filesystem::is_directory(folder, failure)) return true;
  std::filesystem::create_directories(folder, failure);
  // The error code is tested, not the call's result, which is also false when the folder turned
  // out to exist already.
  if (failure) {
    error = host::Format(host::Tr("cannot make the folder %s: %s"), folder.c_str(),
                         failure.message().c_str());
    return false;
  }
  return true;
}

std::string ShownFolder(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::error_code failure;
  const std::string current = std::filesystem::current_path(failure).string();
  return failure ? host::Tr("the current folder") : current;
}

}  // namespace velmira::window
