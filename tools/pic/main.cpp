// velmira-pic: PNG images to picture files and back.
#include <CLI/CLI.hpp>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "formats/issue_check.h"
#include "formats/picture.h"
#include "host/png/png_image.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/lib/sheet_map.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace {

const char* Description() {
  return Tr(
      "Converts between PNG images and the magazine's picture files (file001.dat,\n"
      "file002.dat): 64003 bytes, \"PIC\" and the four planes of one 320 x 200 page.\n"
      "\n"
      "to-pic IN.png OUT.dat: the PNG must be 320 x 200. Its colours are mapped to the\n"
      "default palette: exactly where it uses the palette's colours, else to the\n"
      "nearest (squared RGB distance), with the count of pixels so changed on stderr.\n"
      "Several entries share a colour (0, 16 and 248-255 are all black); a colour is\n"
      "given its lowest entry. An indexed PNG whose palette is the default palette\n"
      "(each entry it has equal to the default one) is read by index, so it can\n"
      "choose any entry. Warnings on stderr, naming the rectangles (numbered as on\n"
      "the maps; the sheet known by OUT's or IN's name, file001... or file002...) and\n"
      "the pixel counts: transparent pixels (drawn over black), indices past an\n"
      "indexed PNG's palette, pixels outside every rectangle that differ from the\n"
      "background colour 177 (the magazine never shows them), and a drawing that\n"
      "runs out of one rectangle into another.\n"
      "\n"
      "to-png IN.dat OUT.png: writes the page as an indexed PNG whose palette is the\n"
      "default palette, so to-pic reads it back by index, byte for byte.\n"
      "\n"
      "map OUT_DIR [FILE001 [FILE002]]: maps of the two pictures, from the program's\n"
      "own tables, into the folder OUT_DIR (made if missing):\n"
      "  file001-map.png, file002-map.png  the picture twice enlarged, every\n"
      "      rectangle the magazine cuts from it framed and numbered, and beside it\n"
      "      the table: each rectangle, its size, what it is and where it goes on\n"
      "      which screen;\n"
      "  file001-template.png, file002-template.png  blank templates to paint\n"
      "      over: the background colour (177) with every rectangle framed on its\n"
      "      own edge pixels (white; yellow for one inside another) and numbered\n"
      "      in its top left corner, indexed with the default palette so that\n"
      "      to-pic reads them back;\n"
      "  picture-map.md  the tables of both pictures in Markdown (how one image\n"
      "      lies inside another), then where images overlap on a screen.\n"
      "FILE001 and FILE002 are the pictures to draw the maps over, as picture\n"
      "files or PNG images; without them the maps show the background colour.\n"
      "\n"
      "Exit status: 0 done, 1 bad input or a file that cannot be read or written,\n"
      "64 bad usage. OUT is replaced only when it has been written whole.");
}

// The page of a 320 x 200 PNG, with the count of pixels given the nearest
// colour; false with a message naming the file.
bool ReadPngPage(const std::string& path, std::vector<uint8_t>& pixels, int& changed,
                 PngImage& image) {
  std::string error;
  // ReadPng is given the path and its message is printed as it comes; PngToPage sees only the
  // image, so its message gets the path here.
  if (!ReadPng(path, image, error)) {
    std::cerr << error << "\n";
    return false;
  }
  if (!PngToPage(image, pixels, changed, error)) {
    std::cerr << path << ": " << error << "\n";
    return false;
  }
  return true;
}

// The warning of a PNG read without its sheet's other warnings (as a map's
// picture); to-pic gives it among those, by rectangle.
void WarnOfPastPalette(const std::string& path, const PngImage& image) {
  // Zero means no index was out of range, and nothing is printed.
  if (image.pastPalette == 0) return;
  const size_t past = static_cast<size_t>(image.pastPalette);
  // The count past also picks the singular or plural text. The palette holds three bytes an entry,
  // so 48 bytes are reported as 16 entries.
  std::cerr << Format(TrPlural("%s: warning: %zu pixel's index is past the %zu entries of the "
                               "palette; read as black",
                               "%s: warning: %zu pixels' indices are past the %zu entries of the "
                               "palette; read as black",
                               past),
                      path.c_str(), past, image.palette.size() / 3)
            << "\n";
}

// The page of a picture file; false with messages naming the file.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> file;
  std::string error;
  if (!ReadWholeFile(path, file, error)) {
    std::cerr << error << "\n";
    return false;
  }
  // At most three bytes, fewer for a shorter file, so the view never reaches past the data. It
  // points into file and is good only while file is unchanged.
  const std::string_view start(reinterpret_cast<const char*>(file.data()),
                               std::min<size_t>(file.size(), 3));
  const std::vector<std::string> problems = PictureProblems(file.size(), start);
  // Prints every problem before giving up, so the reader sees them all in one run.
  for (const std::string& problem : problems) std::cerr << path << ": " << problem << "\n";
  if (!problems.empty()) return false;
  // Reached only when PictureProblems found nothing to object to in the size and the first bytes.
  pixels = PictureFileToPage(file);
  return true;
}

// The picture is written before the changed colours and the warnings are reported. Neither alters
// the exit status: a picture with warnings is still written and still gives kToolOk.
int ToPicture(const std::string& in, const std::string& out) {
  std::vector<uint8_t> pixels;
  int changed = 0;
  PngImage image;
  if (!ReadPngPage(in, pixels, changed, image)) return kToolBadInput;
  std::string error;
  if (!WriteWholeFile(out, PageToPictureFile(pixels), error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  // Silent when every pixel's colour was found in the default palette.
  if (changed) {
    std::cerr << Format(TrPlural("%s: %d pixel not in the default palette given the nearest "
                                 "colour",
                                 "%s: %d pixels not in the default palette given the nearest "
                                 "colour",
                                 static_cast<unsigned long>(changed)),
                        in.c_str(), changed)
              << "\n";
  }
  // The sheet is known by OUT's name, else by IN's.
  const int sheet = SheetOfFileName(out) ? SheetOfFileName(out) : SheetOfFileName(in);
  // When neither name tells the sheet, it is 0 and the checks that need the sheet's rectangles are
  // left out.
  for (const std::string& warning : SheetPictureWarnings(sheet, image, pixels)) {
    std::cerr << Format(Tr("%s: warning: %s"), in.c_str(), warning.c_str()) << "\n";
  }
  return kToolOk;
}

// The input is read and checked in full before OUT is touched, so a bad picture file leaves an
// existing OUT as it was.
int ToPng(const std::string& in, const std::string& out) {
  std::vector<uint8_t> pixels;
  if (!ReadPictureFile(in, pixels)) return kToolBadInput;
  // 256 entries of three bytes. Passing a palette makes WritePngWhole store the page's indices
  // themselves, so entries that share a colour stay distinct.
  const std::array<uint8_t, 768> palette = DefaultPaletteRgb();
  std::string error;
  if (!WritePngWhole(out, kPageWidth, kPageHeight, pixels.data(), palette.data(), error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}

// The page of a picture file or a PNG image, told apart by their first bytes.
bool ReadPage(const std::string& path, std::vector<uint8_t>& pixels) {
  // Starts as zeros, so a file that is missing or shorter than three bytes does not match "PIC".
  // It then goes to ReadPngPage, which reports what is wrong with it.
  char start[3] = {};
  std::ifstream(path, std::ios::binary).read(start, sizeof start);
  // The length is given because the three bytes have no terminating zero.
  if (std::string_view(start, sizeof start) == "PIC") return ReadPictureFile(path, pixels);
  // Needed for the call but not reported: a map drawn over a PNG does not say how many pixels took
  // the nearest colour.
  int changed = 0;
  PngImage image;
  if (!ReadPngPage(path, pixels, changed, image)) return false;
  WarnOfPastPalette(path, image);
  return true;
}

// The place in pictures decides the sheet: the first is drawn as sheet 1, the second as sheet 2.
// pictures may hold two at most, as pages has two places; main's option sets that limit.
int WriteMaps(const std::string& folder, const std::vector<std::string>& pictures) {
  // A page with no picture stays empty, which draws that sheet blank: with one picture given,
  // pages[1] is empty.
  std::vector<std::vector<uint8_t>> pages(2);
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Every picture is read before anything is written, so a bad second one leaves the folder
    // untouched.
    if (!ReadPage(pictures[i], pages[i])) return kToolBadInput;
  }
  std::string error;
  if (!WriteSheetMaps(folder, pages, error)) {
    std::cerr << error << "\n";
    return kToolBadInput;
  }
  return kToolOk;
}

}  // namespace

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  // Description and the option texts below go through Tr while the app is being built, so
  // StartTranslations has to come before this.
  CLI::App app(Description(), "velmira-pic");
  // Exactly one subcommand, which the choice at the end of main relies on.
  app.require_subcommand(1, 1);
  // in and out are shared by the subcommands, which works because only one can be parsed in a run;
  // map uses out for its folder.
  std::string in;
  std::string out;
  CLI::App* toPic = app.add_subcommand("to-pic", Tr("PNG image to picture file"));
  toPic->add_option("IN", in, Tr("320 x 200 PNG image"))->required();
  toPic->add_option("OUT", out, Tr("picture file to write"))->required();
  CLI::App* toPng = app.add_subcommand("to-png", Tr("picture file to PNG image"));
  toPng->add_option("IN", in, Tr("picture file"))->required();
  toPng->add_option("OUT", out, Tr("PNG image to write"))->required();
  CLI::App* map = app.add_subcommand("map", Tr("maps and blank templates of the two pictures"));
  std::vector<std::string> pictures;
  map->add_option("OUT_DIR", out, Tr("folder to write the maps into"))->required();
  // Not required: with no pictures the vector stays empty and both maps are drawn blank.
  map->add_option("FILE001 FILE002", pictures, Tr("the pictures, as picture files or PNG images"))
      ->expected(0, 2);
  int status = kToolOk;
  // Also taken after --help, when status is kToolOk; for a refused command line it is
  // kToolBadUsage.
  if (!ParseToolArguments(app, argc, argv, status)) return status;
  if (map->parsed()) return WriteMaps(out, pictures);
  // One subcommand must have been parsed, so if it is neither map nor to-pic it is to-png.
  return toPic->parsed() ? ToPicture(in, out) : ToPng(in, out);
}
