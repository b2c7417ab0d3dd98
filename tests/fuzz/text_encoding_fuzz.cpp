// Text files in any encoding: whatever the bytes, what they are read as is
// UTF-8 (only UTF-8 read as UTF-8 keeps its bytes, for the article's ?), and
// naming the encoding the reading found gives the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/text/text_encoding.h"
#include "host/text/utf8.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::host;

namespace {

bool IsUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    if (!ReadUtf8Character(text, pos, c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const DecodedText decoded = DecodeText(bytes);
  if (decoded.encoding == TextEncoding::Utf8) {
    FUZZ_CHECK(bytes.ends_with(decoded.utf8), "UTF-8 text was changed");
  } else {
    FUZZ_CHECK(IsUtf8(decoded.utf8), "read as %s, the text is not UTF-8",
               TextEncodingName(decoded.encoding));
    FUZZ_CHECK(DecodeTextAs(bytes, decoded.encoding) == decoded.utf8,
               "named %s, the text reads otherwise", TextEncodingName(decoded.encoding));
  }
  for (TextEncoding encoding :
       {TextEncoding::Utf16, TextEncoding::Utf32, TextEncoding::Windows1250,
        TextEncoding::Iso8859_2, TextEncoding::Cp852, TextEncoding::Mazovia}) {
    FUZZ_CHECK(IsUtf8(DecodeTextAs(bytes, encoding)), "as %s, the text is not UTF-8",
               TextEncodingName(encoding));
  }
  return 0;
}
