#include "shell/magazine.h"

#include "screen/screen.h"
#include "shell/main_menu.h"
#include "shell/menu_tables.h"
#include "shell/wave.h"

namespace velmira::shell {

using namespace velmira::screen;

namespace {
// The shell's state as the program is loaded, so that every run starts
// afresh.
void ResetShellState() {
  MainSelection = 0;
  MainKey = 0;
  SavedTitleBar = nullptr;
  ResetWaveState();
}

void StartUp() {
  BuildWaveTable();
  SetPlanarMode();
  ShowPage(kScreenPage);
  LoadPicture(MakeShortString("file001.dat"), kFirstPicturePage);
  LoadPicture(MakeShortString("file002.dat"), kSecondPicturePage);
  ClearPage(kScreenPage, kBackgroundColour);
}

// Slides block up from below the screen to endY, one row a step. Nothing is
// cleared between steps: the rows below keep the block's bottom row.
void SlideUp(const Rect& picture, int16_t x, int16_t endY) {
  Block* block = GrabRect(picture, kFirstPicturePage);
  for (int16_t y = kSlideStartY; y >= endY; --y) PutBlock(x, y, block, kScreenPage);
  FreeBlock(block);
}

void RunIntro() {
  SlideUp(TitlePicture, kTitleSlideX, kTitleSlideEndY);
  SlideUp(SidePicture, kSideSlideX, kSideSlideEndY);
  CopyRect(EntriesPicture, kFirstPicturePage, EntriesPicturePosition);
  CopyPageRect(MainEntries.back().plainImage, MainEntries.back().position);
  MainSelection = 1;
  CopyRect(MainEntryNumbered(1).highlightImage, kSecondPicturePage, MainEntryNumbered(1).position);
}
}  // namespace

void RunMagazineProgram() {
  ResetShellState();
  ResetScreenLibraryState();
  InitScreenLibrary();
  StartUp();
  RunIntro();
  RunMainMenu();
}

}  // namespace velmira::shell
