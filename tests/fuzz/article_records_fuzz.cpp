// The article viewer's records alone, fast: any file contents read as 51-byte
// records through the emulated PC's files and drawn as one page, chosen by
// the first byte. The page shows exactly the records' lines (a length byte
// above 50 shows 50 characters, a line past the end is blank), the file is
// back at the page's first record, and nothing beyond page 0 is written. The
// whole viewer with its keys is article_file_fuzz.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "shell/article_viewer.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;

namespace {

constexpr size_t kMostFileBytes = 1 << 20;

uint8_t ScreenPixel(int x, int y) {
  return VgaPlane(x & 3)[y * 80 + x / 4];
}

bool CellShows(int x, int y, uint8_t code, uint8_t fg, uint8_t bg) {
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 6; ++k) {
      const bool set = Font[6 * code + r] & BitMasks[k];
      if (ScreenPixel(x + k, y + r) != (set ? fg : bg)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size - 1 > kMostFileBytes) return 0;
  const std::vector<uint8_t> file(data + 1, data + size);
  WriteFuzzFile("art.vel", file.data(), file.size());
  StartPlanarMachine();
  const std::vector<uint8_t> before = CaptureVideoMemory();

  ArticleView view{};
  FUZZ_CHECK(OpenExistingFile("ART.VEL", kArticleRecordSize, view.File) == kDosOk, "not opened");
  int32_t records = 0;
  FUZZ_CHECK(FileSizeInRecords(view.File, records) == kDosOk, "no size");
  FUZZ_CHECK(static_cast<size_t>(records) == file.size() / 51, "%d records in %zu bytes", records,
             file.size());
  view.LineCount = static_cast<int16_t>(records);
  const int pages = std::max(1, (records + 19) / 20);
  const int16_t first = static_cast<int16_t>(data[0] % pages * 20);
  view.FirstLine = first;
  FUZZ_CHECK(SeekRecord(view.File, first) == kDosOk, "no seek to %d", first);
  TextBackground = 0;
  try {
    ShowArticlePage(view);
  } catch (const ProgramEnded& ended) {
    FUZZ_CHECK(false, "the program ended with code %d", ended.exitCode);
  }
  for (int k = 1; k <= 20; ++k) {
    const int line = first + k - 1;
    const int y = 8 * k + 11;
    const uint8_t* record = line < records ? file.data() + size_t(line) * 51 : nullptr;
    const int length = record ? std::min<int>(record[0], 50) : 0;
    for (int i = 0; i < 50; ++i) {
      const uint8_t code = i < length ? record[1 + i] : ' ';
      FUZZ_CHECK(CellShows(10 + 6 * i, y, code, 15, 0), "line %d, cell %d", line, i);
    }
  }
  int32_t position = -1;
  FUZZ_CHECK(FilePositionInRecords(view.File, position) == kDosOk && position == first,
             "the file is at record %d, not %d", position, first);
  const int64_t stray = FirstChangeOutside(before, 0, 16000);
  FUZZ_CHECK(stray < 0, "video memory beyond page 0 changed at %lld",
             static_cast<long long>(stray));
  FUZZ_CHECK(CloseFile(view.File) == kDosOk && OpenFileCount() == 0, "a file left open");
  return 0;
}
