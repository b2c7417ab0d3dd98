// LoadPicture on file contents of any size: a well-formed picture lands in
// its page exactly; anything else sets code 7 and leaves the page alone. The
// call never writes outside its page, leaves no file open and no heap block
// held, restores the Graphics Mode register and never changes the file.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/testing.h"
#include "tests/fuzz/fuzz_support.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {
constexpr size_t kPictureBytes = 64003;
constexpr uint8_t kPage = 1;
constexpr uint32_t kPageStart = kPage * 16000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFuzzFile("file001.dat", data, size);
  StartPlanarMachine();
  const std::vector<uint8_t> before = CaptureVideoMemory();
  const uint8_t graphicsMode = VgaGraphicsRegister(0x05);
  const uint32_t heapFree = HeapFree();

  try {
    LoadPicture(MakeShortString("FILE001.DAT"), kPage);
  } catch (const ProgramEnded& ended) {
    FUZZ_CHECK(false, "the program ended with code %d", ended.exitCode);
  }

  // Fewer than 3 bytes: the signature cannot be read (code 2); otherwise the
  // size and signature decide.
  const bool wellFormed = size == kPictureBytes && std::memcmp(data, "PIC", 3) == 0;
  const uint8_t code = size < 3 ? kScreenFileFailed : wellFormed ? kScreenOk : kScreenNotPicture;
  FUZZ_CHECK(ScreenError == code, "ScreenError %u, expected %u", ScreenError, code);
  const int64_t stray =
      FirstChangeOutside(before, wellFormed ? kPageStart : 0, wellFormed ? 16000 : 0);
  FUZZ_CHECK(stray < 0, "video memory changed at %lld", static_cast<long long>(stray));
  if (wellFormed) {
    for (int plane = 0; plane < 4; ++plane) {
      FUZZ_CHECK(std::memcmp(VgaPlane(plane) + kPageStart, data + 3 + plane * 16000, 16000) == 0,
                 "plane %d of the page differs from the file", plane);
    }
  }
  FUZZ_CHECK(VgaGraphicsRegister(0x05) == graphicsMode, "Graphics Mode not restored");
  FUZZ_CHECK(OpenFileCount() == 0, "a file left open");
  FUZZ_CHECK(HeapBlocksInUse() == 0 && HeapFree() == heapFree, "heap not given back");
  const std::vector<uint8_t> after = ReadFuzzFile("file001.dat");
  FUZZ_CHECK(after.size() == size && (size == 0 || std::memcmp(after.data(), data, size) == 0),
             "the data file changed");
  return 0;
}
