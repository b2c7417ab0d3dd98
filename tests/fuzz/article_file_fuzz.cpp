// The article viewer on article file contents of any size, driven by a key
// sequence from the same input. After every key, once the viewer waits again,
// the page number and the twenty lines shown must be those a plain model of
// the viewer predicts; nothing outside page 0 is written, the marquee block is
// the one heap block held, and the file is never changed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/testing.h"
#include "shell/article_viewer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/hook_front_end.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

namespace {

constexpr size_t kMostFileBytes = 2 << 20;
// Every page turn draws 1000 cells pixel by pixel; more keys make each input
// slow without reaching new code.
constexpr size_t kMostKeys = 24;
constexpr uint32_t kMostKeyboardChecks = 2'000'000;

struct Keystroke {
  uint8_t scan;
  uint8_t character;
};
constexpr Keystroke kRight{77, 0}, kLeft{75, 0}, kEscape{1, 27};

struct ViewerModel {
  const std::vector<uint8_t>* file = nullptr;
  const uint8_t* keys = nullptr;
  size_t keyCount = 0;
  size_t nextKey = 0;
  int16_t lineCount = 0;
  int16_t lastPage = 0;
  int16_t firstLine = 0;
  uint32_t waitChecks = 0;  // idle checks still to let pass without a key
  uint32_t checks = 0;
  bool pageChanged = true;  // the lines are checked after each change of page
  bool escapeSent = false;
  std::vector<uint8_t> otherPages;  // video memory beyond page 0 at the start
};

ViewerModel model;

void CheckScreen() {
  const int16_t page = static_cast<int16_t>(model.firstLine / 20 + 1);
  const std::string tens = std::to_string(page / 10);
  FUZZ_CHECK(CellShows(48, 3, static_cast<uint8_t>(tens[0]), 10, 0), "page tens, page %d", page);
  FUZZ_CHECK(CellShows(54, 3, static_cast<uint8_t>('0' + page % 10), 10, 0), "page units, page %d",
             page);
  for (int k = 1; k <= 20 && model.pageChanged; ++k) {
    const int line = model.firstLine + k - 1;
    const int y = 8 * k + 11;
    if (line < model.lineCount) {
      const uint8_t* record = model.file->data() + size_t(line) * 51;
      const int length = std::min<int>(record[0], 50);
      for (int i = 0; i < length; ++i) {
        FUZZ_CHECK(CellShows(10 + 6 * i, y, record[1 + i], 15, 0), "line %d, character %d", line,
                   i);
      }
    } else {
      for (int i = 0; i < 50; ++i) {
        FUZZ_CHECK(CellShows(10 + 6 * i, y, ' ', 15, 0), "blank row %d, cell %d", k, i);
      }
    }
  }
  model.pageChanged = false;
  const int64_t stray = FirstChangeOutside(model.otherPages, 0, 16000);
  FUZZ_CHECK(stray < 0, "video memory beyond page 0 changed at %lld",
             static_cast<long long>(stray));
  FUZZ_CHECK(ScreenError == kScreenOk, "ScreenError %u", ScreenError);
  FUZZ_CHECK(HeapBlocksInUse() == 1, "%u heap blocks held", HeapBlocksInUse());
  FUZZ_CHECK(OpenFileCount() == 1, "%d files open", OpenFileCount());
}

void ActOn(uint8_t lastByte) {
  if (lastByte == 77 && model.firstLine / 20 < model.lastPage) {
    model.firstLine += 20;
    model.pageChanged = true;
  }
  if (lastByte == 75 && model.firstLine / 20 > 0) {
    model.firstLine -= 20;
    model.pageChanged = true;
  }
}

void PutKeys(std::initializer_list<Keystroke> keys) {
  for (const Keystroke& key : keys) PutKeystroke(key.scan, key.character);
  const Keystroke& last = *(keys.end() - 1);
  ActOn(last.character != 0 ? last.character : last.scan);
}

// The next step of the key sequence, taken once the viewer waits.
void AtKeyboardCheck(bool keyWaiting) {
  FUZZ_CHECK(++model.checks < kMostKeyboardChecks, "the viewer does not come back to its loop");
  if (keyWaiting || EmptyKeyChecksInARow() < 2) return;
  if (model.waitChecks > 0) {
    --model.waitChecks;
    return;
  }
  CheckScreen();
  if (model.nextKey == model.keyCount) {
    PutKeys({kEscape});
    model.escapeSent = true;
    return;
  }
  const uint8_t b = model.keys[model.nextKey++];
  switch (b % 8) {
    case 0:
      PutKeys({kRight});
      break;
    case 1:
      PutKeys({kLeft});
      break;
    case 2:
      PutKeys({{50, 'M'}});
      break;
    case 3:
      PutKeys({{37, 'K'}});
      break;
    // Typed faster than the loop reads: only the last byte counts.
    case 4:
      PutKeys({kEscape, kRight});
      break;
    case 5: {
      const uint8_t c = (b == 27 || b == 75 || b == 77) ? 'x' : b;
      PutKeys({{0x2D, c}});
      break;
    }
    case 6:
      PutKeys({{28, 13}});
      break;
    default:
      model.waitChecks = b >> 3;
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t keyCount = std::min<size_t>(data[0] % (kMostKeys + 1), size - 3);
  const size_t copies = 1 + data[1] % 64;
  const size_t titleLength = data[2] % 32;
  const uint8_t* content = data + 3 + keyCount;
  const size_t contentSize = size - 3 - keyCount;
  std::vector<uint8_t> file;
  for (size_t i = 0; i < copies && file.size() + contentSize <= kMostFileBytes; ++i) {
    file.insert(file.end(), content, content + contentSize);
  }
  WriteFuzzFile("art.vel", file.data(), file.size());

  StartPlanarMachine();
  model = ViewerModel{};
  model.file = &file;
  model.keys = data + 3;
  model.keyCount = keyCount;
  model.lineCount = static_cast<int16_t>(file.size() / 51);
  model.lastPage = static_cast<int16_t>(static_cast<int16_t>(model.lineCount - 1) / 20);
  model.otherPages = CaptureVideoMemory();
  HookFrontEnd frontEnd;
  frontEnd.keyboardCheck = AtKeyboardCheck;
  AttachFrontEnd(frontEnd);
  try {
    ShowArticle(MakeShortString("ART.VEL"), MakeShortString(std::string(titleLength, 'T')));
  } catch (const ProgramEnded& ended) {
    FUZZ_CHECK(false, "the program ended with code %d", ended.exitCode);
  }
  DetachFrontEnd();
  FUZZ_CHECK(model.escapeSent, "the viewer returned before Esc");
  FUZZ_CHECK(HeapBlocksInUse() == 0 && OpenFileCount() == 0, "block or file left behind");
  const std::vector<uint8_t> after = ReadFuzzFile("art.vel");
  FUZZ_CHECK(after == file, "the article file changed");
  return 0;
}
