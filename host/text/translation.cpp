#include "host/text/translation.h"

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace velmira::host {

namespace {

constexpr const char* kDomain = "velmira";

// The first of the variables that names a locale, as the C library reads them.
std::string_view WantedLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Programs run from the build tree read the catalogues the build made;
// installed ones, those of their prefix.
std::string CatalogueFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path build = VELMIRA_BUILD_DIR;
  if (!error) {
    const auto [end, unused] = std::mismatch(build.begin(), build.end(), program.begin(), program.end());
    (void)unused;
    if (end == build.end()) return VELMIRA_BUILD_LOCALE_DIR;
  }
  return VELMIRA_LOCALE_DIR;
}

}  // namespace

void StartTranslations() {
  if (std::setlocale(LC_MESSAGES, "") == nullptr) {
    // The locale asked for is not installed (Debian generates few): its
    // language is still wanted, so ask for it by name over a UTF-8 C locale,
    // which unlike plain C lets LANGUAGE choose.
    const std::string_view wanted = WantedLocale();
    const std::string language(wanted.substr(0, wanted.find_first_of(".@")));
    const char* languageList = std::getenv("LANGUAGE");
    if (!language.empty() && (languageList == nullptr || *languageList == '\0')) {
      setenv("LANGUAGE", language.c_str(), 1);
    }
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  bindtextdomain(kDomain, CatalogueFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* english) {
  return dgettext(kDomain, english);
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return dngettext(kDomain, singular, plural, count);
}

}  // namespace velmira::host
