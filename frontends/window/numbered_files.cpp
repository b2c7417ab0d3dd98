#include "frontends/window/numbered_files.h"

#include <cstdio>
#include <filesystem>

std::string NumberedName(int number, const char* suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "velmira-%04d", number);
  return name + std::string(suffix);
}

int FirstFreeNumber(std::initializer_list<const char*> suffixes) {
  for (int number = 1; number <= kMostNumberedFiles; ++number) {
    bool taken = false;
    std::error_code ignored;
    for (const char* suffix : suffixes) {
      taken = taken || std::filesystem::exists(NumberedName(number, suffix), ignored);
    }
    if (!taken) return number;
  }
  return 0;
}
