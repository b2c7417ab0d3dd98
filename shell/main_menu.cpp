/*
 * Runs the main menu: a key loop moves the highlight, opens the chosen entry and keeps the title
 * waving until the next key. MainSelection carries the highlighted entry between these steps, and
 * the intro must have drawn the screen and set it to 1 before the loop starts. After an article
 * the main screen is redrawn here around the saved title bar, while a section menu redraws it
 * before returning. The exit entry restores text mode and ends the program.
 */
#include "shell/main_menu.h"

#include "platform/console.h"
#include "platform/start_parameters.h"
#include "shell/article_viewer.h"
#include "shell/keys.h"
#include "shell/menu_tables.h"
#include "shell/place_report.h"
#include "shell/section_menus.h"
#include "shell/wave.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

int16_t MainSelection = 0;
uint8_t MainKey = 0;
Block* SavedTitleBar = nullptr;

namespace {
void DrawMainEntry(int16_t entry, bool highlighted) {
  const MainEntry& image = MainEntryNumbered(entry);
  if (highlighted) {
    CopyRect(image.highlightImage, kSecondPicturePage, image.position);
  } else {
    CopyPageRect(image.plainImage, image.position);
  }
}

[[noreturn]] void ExitMagazine() {
  RestoreTextMode();
  ConsoleWriteLineEnd();
  ConsoleWriteLineEnd();
  // An issue may give its own line in place of the magazine's.
  const std::string& farewell = ProgramStartParameters().farewell;
  ConsoleWriteText(farewell.empty() ? "'Velmira #1' Luty'95" : farewell);
  // Must come before EndProgram, which does not return.
  ReportEnd();
  EndProgram(0);
}

void ShowMainArticle(const ArticleRef& article, uint8_t entry) {
  // The article clears page 0; the title bar with the wave as it stood comes
  // back last, over the article's top rows that the redraw kept.
  SavedTitleBar = GrabRect(TitleBar, kScreenPage);
  ShowArticle(MakeShortString(article.fileName), ArticleTitle(article));
  RestoreMainScreen(entry);
  PutBlock(0, 0, SavedTitleBar, kScreenPage);
  FreeBlock(SavedTitleBar);
  SavedTitleBar = nullptr;
}

void ChooseMainEntry() {
  const MainEntry& action = MainEntryNumbered(MainSelection);
  switch (action.kind) {
    case MainEntryKind::FirstSectionMenu:
      FirstSectionMenu();
      break;
    case MainEntryKind::SecondSectionMenu:
      SecondSectionMenu();
      break;
    case MainEntryKind::Article:
      ShowMainArticle(action.article, static_cast<uint8_t>(MainSelection));
      break;
    case MainEntryKind::Exit:
      ExitMagazine();
  }
}
}  // namespace

void RestoreMainScreen(uint8_t entry) {
  // Grabbed before ClearPage, which would wipe the rows the wave has shifted.
  Block* titleBar = GrabRect(TitleBar, kScreenPage);
  ClearPage(kScreenPage, kBackgroundColour);
  PutBlock(0, 0, titleBar, kScreenPage);
  FreeBlock(titleBar);
  CopyRect(EntriesPicture, kFirstPicturePage, EntriesPicturePosition);
  // Has to follow the entries picture, which reaches row 35 + 150 = 185 and so covers the exit
  // entry's first rows from 180 on.
  CopyPageRect(MainEntries.back().plainImage, MainEntries.back().position);
  CopyRect(SidePicture, kFirstPicturePage, SidePicturePosition);
  DrawMainEntry(entry, true);
}

void RunMainMenu() {
  ReportMainMenu(MainSelection);
  for (;;) {
    MainKey = ReadLastKeyByte(MainKey);
    if (MainKey == kKeyUp) {
      if (MainSelection > 1) {
        --MainSelection;
        DrawMainEntry(MainSelection, true);
        DrawMainEntry(static_cast<int16_t>(MainSelection + 1), false);
        ReportMainMenu(MainSelection);
      }
    } else if (MainKey == kKeyDown) {
      if (MainSelection < static_cast<int16_t>(MainEntries.size())) {
        ++MainSelection;
        DrawMainEntry(MainSelection, true);
        DrawMainEntry(static_cast<int16_t>(MainSelection - 1), false);
        ReportMainMenu(MainSelection);
      }
    } else if (MainKey == kKeyEnter) {
      ChooseMainEntry();
      ReportMainMenu(MainSelection);  // the main screen drawn again
    }
    // Returns only once a byte waits, so the next read replaces MainKey. Without this wait the old
    // byte would act again, and one Down would run the highlight to the last entry.
    WaveUntilKeyWaiting();
  }
}

}  // namespace velmira::shell
