// Letters of other scripts in Latin letters, for article text that has
// characters neither the font nor the typography's tables know: ICU's
// "Any-Latin; Latin-ASCII" (Ж as Zh, λ as l). Only the authoring tools link
// it; the web page's build has no ICU.
#pragma once

#include <string>

namespace velmira::formats {

// The printable ASCII that stands for c, or empty when ICU gives none.
std::string AsciiTransliterationOf(char32_t c);

}  // namespace velmira::formats
