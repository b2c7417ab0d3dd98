/*
 * Turns one code point into printable ASCII through a single ICU transliterator, which is built on
 * the first call and shared by later ones; if it cannot be built, or the result is unusable, the
 * answer is an empty string.
 */
#include "formats/transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace velmira::formats {

namespace {

icu::Transliterator* ToAscii() {
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return transliterator.get();
}

}  // namespace

std::string AsciiTransliterationOf(char32_t c) {
  icu::Transliterator* transliterator = ToAscii();
  if (!transliterator) return {};
  icu::UnicodeString text(static_cast<UChar32>(c));
  transliterator->transliterate(text);
  std::string ascii;
  for (int32_t i = 0; i < text.length(); ++i) {
    const char16_t unit = text.charAt(i);
    // One unit outside the range from space to tilde discards the whole result, so half-converted
    // text is not returned; surrogate halves fail here too.
    if (unit < 0x20 || unit > 0x7E) return {};
    ascii += static_cast<char>(unit);
  }
  // A character given back as itself was not transliterated.
  if (ascii.size() == 1 && static_cast<char32_t>(ascii[0]) == c) return {};
  return ascii;
}

}  // namespace velmira::formats
