#include "shell/section_menus.h"

#include "shell/article_viewer.h"
#include "shell/keys.h"
#include "shell/main_menu.h"
#include "shell/place_report.h"
#include "shell/wave.h"

namespace velmira::shell {

using namespace velmira::platform;
using namespace velmira::screen;

namespace {
void DrawEntry(const SectionMenuTables& menu, uint8_t entry, bool highlighted) {
  const SectionEntry& image = menu.Numbered(entry);
  CopyRect(highlighted ? image.highlightImage : image.image, kSecondPicturePage, image.position);
}

// Clears page 0, puts the title bar back (and frees it), then the side
// picture, the caption, every entry and the highlighted one.
void RedrawSectionMenu(const SectionMenuTables& menu, Block* titleBar, uint8_t highlighted) {
  ClearPage(kScreenPage, kBackgroundColour);
  PutBlock(0, 0, titleBar, kScreenPage);
  FreeBlock(titleBar);
  CopyRect(SidePicture, kFirstPicturePage, SidePicturePosition);
  CopyRect(menu.captionImage, kSecondPicturePage, menu.captionPosition);
  for (const SectionEntry& entry : menu.entries) {
    CopyRect(entry.image, kSecondPicturePage, entry.position);
  }
  DrawEntry(menu, highlighted, true);
}

// Moves the highlight with Up and Down until Enter, then returns the entry
// chosen. No wave step runs after the Enter.
uint8_t ChooseSectionEntry(const SectionMenuTables& menu, uint8_t selection) {
  uint8_t key = 0;
  for (;;) {
    key = ReadLastKeyByte(key);
    if (key == kKeyUp) {
      if (selection > 1) {
        --selection;
        DrawEntry(menu, selection, true);
        DrawEntry(menu, static_cast<uint8_t>(selection + 1), false);
        ReportSectionMenu(menu, selection);
      }
    } else if (key == kKeyDown) {
      if (selection < menu.entries.size()) {
        ++selection;
        DrawEntry(menu, selection, true);
        DrawEntry(menu, static_cast<uint8_t>(selection - 1), false);
        ReportSectionMenu(menu, selection);
      }
    } else if (key == kKeyEnter) {
      return selection;
    }
    WaveUntilKeyWaiting();
  }
}
}  // namespace

void RunSectionMenu(const SectionMenuTables& menu) {
  // The title bar is grabbed exactly once before every full redraw, which
  // puts it back and frees it.
  uint8_t startEntry = 1;
  Block* titleBar = GrabRect(TitleBar, kScreenPage);
  for (;;) {
    RedrawSectionMenu(menu, titleBar, startEntry);
    titleBar = nullptr;
    ReportSectionMenu(menu, startEntry);
    const uint8_t chosen = ChooseSectionEntry(menu, startEntry);
    const SectionEntry& action = menu.Numbered(chosen);
    switch (action.kind) {
      case SectionEntryKind::Article:
        titleBar = GrabRect(TitleBar, kScreenPage);
        startEntry = chosen;
        ShowArticle(MakeShortString(action.article.fileName), ArticleTitle(action.article));
        break;
      case SectionEntryKind::GameReviewMenu:
        startEntry = chosen;
        GameReviewMenu();
        titleBar = GrabRect(TitleBar, kScreenPage);
        break;
      case SectionEntryKind::LeaveToMainScreen:
        RestoreMainScreen(action.mainEntry);
        return;
      case SectionEntryKind::Leave:
        return;
    }
  }
}

void FirstSectionMenu() {
  RunSectionMenu(FirstSectionMenuTables);
}
void SecondSectionMenu() {
  RunSectionMenu(SecondSectionMenuTables);
}
void GameReviewMenu() {
  RunSectionMenu(ReviewMenuTables);
}

}  // namespace velmira::shell
