// The web page's side of host/text/translation.h: the page holds the
// catalogue of the language it shows (page.js, Module.page.translate), and
// the texts of the C++ compiled into it are looked up there, so both sides
// speak the same language and switch together.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <unordered_set>

#include "host/text/translation.h"

namespace velmira::host {

namespace {

// clang-format off
// The translation as a new C string, or null where the page has none.
EM_JS(char*, PageTranslation, (const char* english, const char* plural, double count), {
  const page = Module.page;
  if (!page || !page.translate) return 0;
  const text = page.translate(UTF8ToString(english), plural ? UTF8ToString(plural) : null, count);
  if (typeof text !== "string") return 0;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});
// clang-format on

// Every text handed out, kept for the program's life as the header promises
// (one copy of each, whichever language it came in).
const char* Kept(char* translation, const char* fallback) {
  if (translation == nullptr) return fallback;
  static std::unordered_set<std::string> texts;
  const char* kept = texts.insert(translation).first->c_str();
  std::free(translation);
  return kept;
}

}  // namespace

const char* Tr(const char* english) {
  return Kept(PageTranslation(english, nullptr, 1), english);
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return Kept(PageTranslation(singular, plural, static_cast<double>(count)),
              count == 1 ? singular : plural);
}

}  // namespace velmira::host
