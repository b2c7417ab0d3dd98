// velmira-font: writes the built-in font as a PNG sheet, to review its glyphs.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "host/png/png_image.h"
#include "host/text/translation.h"
#include "tools/font/font_sheet.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

using namespace velmira::host;
using namespace velmira::tools;

namespace {

// The sizes, colours and line count named here repeat constants of font_sheet.h in words, so
// changing those means changing this text as well.
const char* Description() {
  return Tr(
      "Writes the built-in font of the screen library as a PNG sheet: the 256 glyphs\n"
      "in 16 rows of 16, each 6 x 6 glyph enlarged six times on a dark blue cell,\n"
      "with its code in hexadecimal above it. With --polish it writes the review of\n"
      "the Polish capitals instead (a c e l n o s x z show Ą Ć Ę Ł Ń Ó Ś Ź Ż): each\n"
      "beside its base letter, then real words with them and without their marks,\n"
      "then a page of running text, twenty lines as an article shows them: white on\n"
      "black, three times enlarged and at their own size.\n"
      "\n"
      "Exit status: 0 done, 1 the file cannot be written, 64 bad usage.");
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first because Description() and the option texts are translated when they are evaluated.
  velmira::host::StartTranslations();
  CLI::App app(Description(), "velmira-font");
  std::string out;
  bool polish = false;
  app.add_option("OUT", out, Tr("PNG file to write"))->required();
  app.add_flag("--polish", polish,
               Tr("write the Polish capitals' review instead: beside\n"
                  "their base letters, in words and in running text,\n"
                  "at three times and at their own size"));
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  // The pixels carry no size of their own, so the picture, its width and its height all have to be
  // chosen by the same flag. A mismatch would make the PNG writer read the rows at a wrong length.
  const std::vector<uint8_t> rgb = polish ? DrawPolishSheet() : DrawFontSheet();
  const int width = polish ? kPolishSheetWidth : kSheetWidth;
  const int height = polish ? kPolishSheetHeight : kSheetHeight;
  // Written beside OUT and renamed over it once whole, as the other tools do.
  std::string error;
  if (!WritePngWhole(out, width, height, rgb.data(), nullptr, error)) {
    // A failed write is the only failure after parsing, as drawing takes no input from outside;
    // the reason comes from WritePngWhole.
    std::cerr << "velmira-font: " << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}
