// Maps of the two picture sheets, taken from the shell's own menu tables:
// every rectangle the magazine cuts from page 1 (file001) or page 2
// (file002), numbered, with what it is and where it goes on which screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/png/png_image.h"
#include "shell/shell_types.h"
#include "tools/lib/rgb_canvas.h"

namespace velmira::tools {

// One place an image is put: its role there ("main entry 3, highlighted"),
// what the entry does, and the screen and position. The maps are in English
// (the font draws them); warnings name the role in the reader's language.
struct SheetUse {
  std::string role;
  std::string purpose;  // may be empty
  std::string screen;
  shell::Point at;
  std::string shownRole;
};

// One rectangle of a sheet; images with the same rectangle are one, with
// all their uses. Some lie inside a larger image on purpose (the main
// entries inside the entries picture), so painting one paints the other.
struct SheetImage {
  shell::Rect rect;
  std::vector<SheetUse> uses;
  size_t inside = 0;  // the number of the image it lies inside, or 0
};

// The images of sheet 1 or 2 in the order the shell's tables give them;
// each one's number on the map is its place in this list, from 1.
std::vector<SheetImage> SheetImages(int sheet);

// Both sheets' tables in Markdown, a row an image, then where images
// overlap on a screen.
std::string SheetMapMarkdown();

// The map of sheet 1 or 2: the sheet's pixels (320 x 200 default-palette
// indices, or empty for a blank sheet) twice enlarged, every rectangle
// framed and numbered, and the table beside it.
RgbCanvas DrawSheetMap(int sheet, const std::vector<uint8_t>& pixels);

// The blank template of sheet 1 or 2: 320 x 200 default-palette indices, the
// background colour with every rectangle framed on its own edge pixels and
// its number from the map in its top left corner (at kTemplateNumberInset).
std::vector<uint8_t> SheetTemplate(int sheet);

// Writes both sheets' maps and blank templates (file001-map.png,
// file001-template.png, file002-...) and picture-map.md into folder, made if
// missing; pages holds the two sheets' pixels (either may be empty). False
// with a message naming the file or folder.
bool WriteSheetMaps(const std::string& folder, const std::vector<std::vector<uint8_t>>& pages,
                    std::string& error);

// What a picture made from a PNG may hold by mistake, each warning naming
// the rectangles and pixel counts: transparent pixels (and the colour they
// became), indices past an indexed PNG's palette, pixels outside every
// rectangle that differ from the background colour, and a drawing that
// crosses from one rectangle into another. sheet is 1 or 2, or 0 when it is
// not known: then only the first two are looked for. pixels are the page
// made from image.
std::vector<std::string> SheetPictureWarnings(int sheet, const host::PngImage& image,
                                              const std::vector<uint8_t>& pixels);

// The sheet a picture's file name speaks of (file001..., file002...), or 0.
int SheetOfFileName(const std::string& path);

constexpr uint8_t kTemplateFrameColour = 15;        // white
constexpr uint8_t kTemplateNestedFrameColour = 14;  // yellow
constexpr int kTemplateNumberInset = 2;

}  // namespace velmira::tools
