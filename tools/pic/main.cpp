// velmira-pic: PNG images to picture files and back.
#include <CLI/CLI.hpp>
#include <iostream>

#include "host/issue/issue_check.h"
#include "host/png/png_image.h"
#include "tools/lib/picture.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace {

const char* const kDescription =
    "Converts between PNG images and the magazine's picture files (file001.dat,\n"
    "file002.dat): 64003 bytes, \"PIC\" and the four planes of one 320 x 200 page.\n"
    "\n"
    "to-pic IN.png OUT.dat: the PNG must be 320 x 200. Its colours are mapped to the\n"
    "default palette: exactly where it uses the palette's colours, else to the\n"
    "nearest (squared RGB distance), with the count of pixels so changed on stderr.\n"
    "Several entries share a colour (0, 16 and 248-255 are all black); a colour is\n"
    "given its lowest entry. An indexed PNG whose palette is the default palette\n"
    "(each entry it has equal to the default one) is read by index, so it can\n"
    "choose any entry.\n"
    "\n"
    "to-png IN.dat OUT.png: writes the page as an indexed PNG whose palette is the\n"
    "default palette, so to-pic reads it back by index, byte for byte.\n"
    "\n"
    "Exit status: 0 done, 1 bad input or a file that cannot be read or written,\n"
    "2 bad usage. OUT is replaced only when it has been written whole.";

int ToPicture(const std::string& in, const std::string& out) {
  PngImage image;
  std::string error;
  if (!ReadPng(in, image, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  std::vector<uint8_t> pixels;
  int changed = 0;
  if (!PngToPage(image, pixels, changed, error)) {
    std::cerr << in << ": " << error << "\n";
    return kToolBadInput;
  }
  if (!WriteWholeFile(out, PageToPictureFile(pixels), error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  if (changed) {
    std::cerr << in << ": " << changed << (changed == 1 ? " pixel" : " pixels")
              << " not in the default palette given the nearest colour\n";
  }
  return kToolOk;
}

int ToPng(const std::string& in, const std::string& out) {
  std::vector<uint8_t> file;
  std::string error;
  if (!ReadWholeFile(in, file, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  const std::string_view start(reinterpret_cast<const char*>(file.data()),
                               std::min<size_t>(file.size(), 3));
  const std::vector<std::string> problems = PictureProblems(file.size(), start);
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << in << ": " << problem << "\n";
    return kToolBadInput;
  }
  const std::vector<uint8_t> pixels = PictureFileToPage(file);
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  const std::string temp = CreateFileBeside(out, error);
  if (temp.empty() ||
      !WritePngIndexed(temp, kPageWidth, kPageHeight, pixels.data(), palette.data(), error) ||
      !ReplaceFileWith(temp, out, error)) {
    if (!temp.empty()) std::remove(temp.c_str());
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(kDescription, "velmira-pic");
  app.require_subcommand(1, 1);
  std::string in;
  std::string out;
  CLI::App* toPic = app.add_subcommand("to-pic", "PNG image to picture file");
  toPic->add_option("IN", in, "320 x 200 PNG image")->required();
  toPic->add_option("OUT", out, "picture file to write")->required();
  CLI::App* toPng = app.add_subcommand("to-png", "picture file to PNG image");
  toPng->add_option("IN", in, "picture file")->required();
  toPng->add_option("OUT", out, "PNG image to write")->required();
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  return toPic->parsed() ? ToPicture(in, out) : ToPng(in, out);
}
