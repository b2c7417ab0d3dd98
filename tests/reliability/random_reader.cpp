#include "tests/reliability/random_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <random>

#include "formats/issue_check.h"
#include "platform/bios.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"
#include "shell/main_menu.h"
#include "shell/menu_tables.h"
#include "tests/reliability/reliability_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

namespace {

constexpr uint32_t kPage3 = 48000;  // page 3 and the bytes beyond it
constexpr uint32_t kPage3AndBeyond = kPlaneSize - kPage3;
constexpr uint32_t kPictures = 16000;  // pages 1 and 2
constexpr uint32_t kTitleBarBlock = 320 * 30 + 4;
constexpr uint32_t kMarqueeBlock = 58 * 7 + 4;
constexpr uint64_t kFullChecksumEvery = 20000;

enum class Screen : uint8_t { Main, First, Second, Review, Article };

struct Menu {
  const SectionMenuTables* tables;  // null for the main menu
  int selection;
  int target;  // the entry the reader is heading for
};

struct Article {
  int index = 0;  // into kArticleNames
  std::vector<uint8_t> bytes;
  int16_t lineCount = 0;
  int16_t lastPage = 0;
  int16_t firstLine = 0;
  bool pageChanged = true;
};

struct FileStamp {
  std::string path;
  struct stat info;
};

struct Reader {
  std::string folder;
  uint64_t keystrokesWanted = 0;
  std::mt19937_64 random;
  RandomReaderFigures* figures = nullptr;
  std::vector<std::vector<uint8_t>> articleFiles;  // by kArticleNames
  std::vector<FileStamp> stamps;
  std::map<std::string, std::pair<uint64_t, uint64_t>> checksums;

  // One run of the program.
  bool started = false;
  std::vector<Screen> stack;  // the screens open, the one shown last
  std::vector<Menu> menus;    // parallel to stack for the menus
  Article article;
  bool exitChosen = false;
  uint32_t heapBaseline = 0;
  std::vector<uint8_t> sentinel;  // page 3 and beyond, per plane
  std::vector<uint8_t> pictures;  // pages 1 and 2, per plane
};
Reader reader;

void Problem(const std::string& what) {
  reader.figures->problems.push_back("after " + std::to_string(reader.figures->keystrokes) +
                                     " keystrokes: " + what);
  StopRun();
}

uint8_t SentinelByte(int plane, uint32_t offset) {
  return static_cast<uint8_t>(0xA5 ^ (offset * 11) ^ (plane * 77));
}

std::vector<uint8_t> PlaneRanges(uint32_t first, uint32_t count) {
  std::vector<uint8_t> bytes;
  for (int plane = 0; plane < 4; ++plane) {
    bytes.insert(bytes.end(), VgaPlane(plane) + first, VgaPlane(plane) + first + count);
  }
  return bytes;
}

bool SameStat(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void CheckDataFiles(bool full) {
  for (const FileStamp& stamp : reader.stamps) {
    struct stat now;
    if (stat(stamp.path.c_str(), &now) != 0 || !SameStat(now, stamp.info)) {
      Problem(stamp.path + " changed");
    }
  }
  if (full && FolderChecksums(reader.folder) != reader.checksums) Problem("a data file changed");
}

// The image of rect on page, put at on page 0, is there.
bool ShowsImage(const Rect& rect, uint8_t page, Point at) {
  for (int y = rect.y1; y <= rect.y2; ++y) {
    for (int x = rect.x1; x <= rect.x2; ++x) {
      if (PagePixel(0, at.x + x - rect.x1, at.y + y - rect.y1) != PagePixel(page, x, y))
        return false;
    }
  }
  return true;
}

void CheckArticleScreen() {
  Article& a = reader.article;
  for (int x = 0; x < 320; ++x) {
    if (PagePixel(0, x, 13) != 10 || PagePixel(0, x, 185) != 10) Problem("no article frame");
  }
  const int page = a.firstLine / 20 + 1;
  const std::string tens = std::to_string(page / 10);
  if (!CellShows(48, 3, static_cast<uint8_t>(tens[0]), 10, 0) ||
      !CellShows(54, 3, static_cast<uint8_t>('0' + page % 10), 10, 0)) {
    Problem("the header does not show page " + std::to_string(page) + " of " +
            kArticleNames[a.index]);
  }
  if (!a.pageChanged) return;
  a.pageChanged = false;
  // Every row is painted whole: the record's characters, then blanks to 50
  // cells, so nothing of the page shown before stays behind.
  for (int k = 1; k <= 20; ++k) {
    const int line = a.firstLine + k - 1;
    const int y = 8 * k + 11;
    const uint8_t* record = line < a.lineCount ? a.bytes.data() + size_t(line) * 51 : nullptr;
    const int length = record == nullptr ? 0 : record[0] < 50 ? record[0] : 50;
    for (int i = 0; i < 50; ++i) {
      const uint8_t code = i < length ? record[1 + i] : ' ';
      if (!CellShows(10 + 6 * i, y, code, 15, 0)) {
        Problem("row " + std::to_string(k) + ", cell " + std::to_string(i + 1) + " of page " +
                std::to_string(page) + " of " + kArticleNames[a.index] + " is not as its record");
        return;
      }
    }
  }
}

void CheckMenuScreen(const Menu& menu) {
  if (menu.tables == nullptr) {
    if (MainSelection != menu.selection) {
      Problem("MainSelection is " + std::to_string(MainSelection) + ", the model says " +
              std::to_string(menu.selection));
    }
    const MainEntry& entry = MainEntryNumbered(menu.selection);
    if (!ShowsImage(entry.highlightImage, 2, entry.position)) {
      Problem("main entry " + std::to_string(menu.selection) + " is not highlighted");
    }
    return;
  }
  const SectionMenuTables& t = *menu.tables;
  const SectionEntry& entry = t.Numbered(menu.selection);
  if (!ShowsImage(t.captionImage, 2, t.captionPosition) ||
      !ShowsImage(entry.highlightImage, 2, entry.position)) {
    Problem("the section menu or its entry " + std::to_string(menu.selection) + " is not shown");
  }
}

void StartRun() {
  reader.started = true;
  reader.stack = {Screen::Main};
  reader.menus = {Menu{nullptr, 1, 1}};
  reader.exitChosen = false;
  reader.heapBaseline = HeapFree();
  // SetPlanarMode cleared page 3 and beyond; nothing since may have touched them.
  for (uint8_t byte : PlaneRanges(kPage3, kPage3AndBeyond)) {
    if (byte != 0) Problem("page 3 or the bytes beyond it were written before the menu");
  }
  for (int plane = 0; plane < 4; ++plane) {
    for (uint32_t offset = kPage3; offset < kPlaneSize; ++offset) {
      WritableVgaPlane(plane)[offset] = SentinelByte(plane, offset);
    }
  }
  reader.sentinel = PlaneRanges(kPage3, kPage3AndBeyond);
  reader.pictures = PlaneRanges(kPictures, 2 * kPictures);
}

void CheckInvariants() {
  if (PlaneRanges(kPage3, kPage3AndBeyond) != reader.sentinel) {
    Problem("page 3 or the bytes beyond it were written");
  }
  if (PlaneRanges(kPictures, 2 * kPictures) != reader.pictures) Problem("a picture page changed");
  if (ScreenError != kScreenOk) Problem("ScreenError " + std::to_string(ScreenError));
  if (!ConsoleOutput().empty()) Problem("console output before the exit: " + ConsoleOutput());
  const bool inArticle = reader.stack.back() == Screen::Article;
  const uint32_t held = inArticle ? kTitleBarBlock + kMarqueeBlock : 0;
  if (HeapBlocksInUse() != (inArticle ? 2u : 0u) || HeapFree() != reader.heapBaseline - held) {
    Problem("heap: " + std::to_string(HeapBlocksInUse()) + " blocks, " +
            std::to_string(HeapFree()) + " bytes free, baseline " +
            std::to_string(reader.heapBaseline));
  }
  if (OpenFileCount() != (inArticle ? 1 : 0))
    Problem(std::to_string(OpenFileCount()) + " files open");
  if (inArticle) {
    CheckArticleScreen();
  } else {
    CheckMenuScreen(reader.menus.back());
  }
  CheckDataFiles(reader.figures->invariantChecks % kFullChecksumEvery == 0);
  ++reader.figures->invariantChecks;
}

// ---- The model: what the last byte read does ----

void OpenArticle(const ArticleRef& ref) {
  Article& a = reader.article;
  a = Article{};
  for (int i = 0; i < 9; ++i) {
    if (std::strcmp(kArticleNames[i], ref.fileName) == 0) a.index = i;
  }
  a.bytes = reader.articleFiles[a.index];
  a.lineCount = static_cast<int16_t>(a.bytes.size() / 51);
  a.lastPage = static_cast<int16_t>(static_cast<int16_t>(a.lineCount - 1) / 20);
  ++reader.figures->articlesOpened[a.index];
  reader.stack.push_back(Screen::Article);
}

void OpenMenu(Screen screen, const SectionMenuTables* tables) {
  reader.stack.push_back(screen);
  reader.menus.push_back(Menu{tables, 1, 1});
  ++reader.figures->menusOpened;
}

void ActInArticle(uint8_t byte) {
  Article& a = reader.article;
  if (byte == 77 && a.firstLine / 20 < a.lastPage) {
    a.firstLine = static_cast<int16_t>(a.firstLine + 20);
    a.pageChanged = true;
    ++reader.figures->pageTurns;
  } else if (byte == 75 && a.firstLine / 20 > 0) {
    a.firstLine = static_cast<int16_t>(a.firstLine - 20);
    a.pageChanged = true;
    ++reader.figures->pageTurns;
  } else if (byte == 27) {
    reader.stack.pop_back();
  }
}

void ActInMenu(uint8_t byte) {
  Menu& menu = reader.menus.back();
  const int entries =
      static_cast<int>(menu.tables ? menu.tables->entries.size() : MainEntries.size());
  if (byte == 72 && menu.selection > 1) --menu.selection;
  if (byte == 80 && menu.selection < entries) ++menu.selection;
  if (byte != 13) return;
  if (menu.tables == nullptr) {
    const MainEntry& action = MainEntryNumbered(menu.selection);
    if (action.kind == MainEntryKind::FirstSectionMenu)
      OpenMenu(Screen::First, &FirstSectionMenuTables);
    if (action.kind == MainEntryKind::SecondSectionMenu)
      OpenMenu(Screen::Second, &SecondSectionMenuTables);
    if (action.kind == MainEntryKind::Article) OpenArticle(action.article);
    if (action.kind == MainEntryKind::Exit) reader.exitChosen = true;
    return;
  }
  const SectionEntry& action = menu.tables->Numbered(menu.selection);
  switch (action.kind) {
    case SectionEntryKind::Article:
      OpenArticle(action.article);
      break;
    case SectionEntryKind::GameReviewMenu:
      OpenMenu(Screen::Review, &ReviewMenuTables);
      break;
    case SectionEntryKind::LeaveToMainScreen:
    case SectionEntryKind::Leave:
      reader.stack.pop_back();
      reader.menus.pop_back();
      break;
  }
}

// ---- Choosing keys ----

constexpr Keystroke kH{0x23, 'H'}, kP{0x19, 'P'}, kM{0x32, 'M'}, kK{0x25, 'K'};
constexpr Keystroke kCtrlM{0x32, 13};
const Keystroke kIgnored[] = {{0x2D, 'x'}, {0x39, ' '}, {0x1E, 'a'}, {0x3B, 0}, {0x0E, 8}};

uint64_t Roll(uint64_t n) {
  return reader.random() % n;
}

uint8_t LastByte(const Keystroke& key) {
  return key.character != 0 ? key.character : key.scan;
}

Keystroke Noise() {
  switch (Roll(8)) {
    case 0:
      return kEscape;
    case 1:
      return kLeft;
    case 2:
      return kRight;
    default:
      return kIgnored[Roll(std::size(kIgnored))];
  }
}

std::vector<Keystroke> ChooseKeys(bool inArticle) {
  if (inArticle) {
    switch (Roll(16)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        return {Roll(4) ? kRight : kM};
      case 5:
      case 6:
      case 7:
        return {Roll(4) ? kLeft : kK};
      case 8:
        return {kEscape};
      case 9:
        return {kRight, kEscape};
      case 10:
        return {kEscape, kRight};  // typed faster than read: the page turns
      case 11:
        return {kUp};
      case 12:
        return {kEnter};
      default:
        return {Noise()};
    }
  }
  // In a menu the reader heads for an entry, with a stray key now and then.
  Menu& menu = reader.menus.back();
  const int entries =
      static_cast<int>(menu.tables ? menu.tables->entries.size() : MainEntries.size());
  if (Roll(5) == 0) {
    switch (Roll(4)) {
      case 0:
        return {kDown, kUp};
      case 1:
        return {kUp, kDown};
      default:
        return {Noise()};
    }
  }
  if (menu.selection < menu.target) return {Roll(3) ? kDown : kP};
  if (menu.selection > menu.target) return {Roll(3) ? kUp : kH};
  if (menu.selection == entries && menu.tables == nullptr && Roll(3) != 0) {
    // Leaving the program ends a run; let it happen a third of the times.
    menu.target = 1 + static_cast<int>(Roll(entries));
    return {Noise()};
  }
  menu.target = 1 + static_cast<int>(Roll(entries));
  return {Roll(4) ? kEnter : kCtrlM};
}

void AtIdle() {
  if (!reader.started) {
    StartRun();
  } else {
    CheckInvariants();
  }
  if (reader.figures->keystrokes >= reader.keystrokesWanted) StopRun();
  const bool inArticle = reader.stack.back() == Screen::Article;
  const std::vector<Keystroke> keys = ChooseKeys(inArticle);
  for (const Keystroke& key : keys) {
    if (!PutKeystroke(key.scan, key.character)) Problem("the keyboard buffer is full");
    ++reader.figures->keystrokes;
  }
  const uint8_t byte = LastByte(keys.back());
  if (inArticle) {
    ActInArticle(byte);
  } else {
    ActInMenu(byte);
  }
}

// The file called name in folder, its name matched without regard to case as
// the program matches it.
std::vector<uint8_t> ReadArticle(const std::string& folder, const std::string& name) {
  std::ifstream file(velmira::formats::IssueFilePath(folder, name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

RandomReaderFigures RunRandomReader(const std::string& folder, uint64_t keystrokes, uint64_t seed) {
  RandomReaderFigures figures;
  reader = Reader{};
  reader.folder = folder;
  reader.keystrokesWanted = keystrokes;
  reader.random.seed(seed);
  reader.figures = &figures;
  for (const char* name : kArticleNames) reader.articleFiles.push_back(ReadArticle(folder, name));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    FileStamp stamp{entry.path().string(), {}};
    stat(stamp.path.c_str(), &stamp.info);
    reader.stamps.push_back(stamp);
  }
  reader.checksums = FolderChecksums(folder);

  while (figures.problems.empty() && figures.keystrokes < keystrokes) {
    reader.started = false;
    RunOutcome run = DriveMagazine(ConfigFor(folder), nullptr, AtIdle);
    ++figures.programRuns;
    if (!figures.problems.empty()) break;
    if (run.hung) {
      figures.problems.push_back("the program stopped waiting for keys");
    } else if (run.programEnded != reader.exitChosen) {
      figures.problems.push_back(run.programEnded
                                     ? "the program ended with code " +
                                           std::to_string(run.exitCode) + ": " + run.console
                                     : "the exit entry did not end the program");
    } else if (run.programEnded &&
               (run.exitCode != 0 || run.console != "\r\n\r\n'Velmira #1' Luty'95" ||
                CurrentVideoMode() != 0x03)) {
      figures.problems.push_back("the exit gave code " + std::to_string(run.exitCode) +
                                 " and console '" + run.console + "'");
    }
  }
  if (figures.problems.empty() && FolderChecksums(folder) != reader.checksums) {
    figures.problems.push_back("a data file changed");
  }
  reader = Reader{};
  return figures;
}
