// Picture files: "PIC" and the four 16000-byte planes of one page, loaded a
// plane at a time through one heap buffer.
#include <cstring>

#include "platform/console.h"
#include "platform/file_formats.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/interrupts.h"
#include "screen/screen.h"
#include "screen/vga_ports.h"

namespace velmira::screen {

using namespace velmira::platform;

namespace {

constexpr uint8_t kWriteMode0 = 0x40;  // 256-colour shift, write mode 0

// The place a fatal size-query failure reports; the emulated runtime has no
// code addresses of its own.
constexpr uint16_t kFailureSegment = 0;
constexpr uint16_t kFailureOffset = 0;

bool IsPictureMagic(const char* signature) {
  return std::memcmp(signature, PictureMagic.chars, PictureMagic.length) == 0;
}

}  // namespace

void LoadPicture(const ShortString& name, uint8_t page) {
  if (!IsDrawingPage(page)) {
    ScreenError = kScreenBadPage;
    return;
  }
  // The platform opens read-only, so a picture on a read-only disk still loads.
  FileHandle file = kNoFile;
  bool failed = OpenExistingFile(ShortStringView(name), 1, file) != kDosOk;
  char signature[3] = {};
  if (!failed) failed = ReadRecords(file, signature, PictureMagic.length) != kDosOk;
  if (failed) {
    if (file != kNoFile) CloseFile(file);
    ScreenError = kScreenFileFailed;
    return;
  }
  int32_t size = 0;
  DosError sizeError = FileSizeInRecords(file, size);
  if (sizeError != kDosOk) RuntimeError(sizeError, kFailureSegment, kFailureOffset);
  if (size != kPictureFileBytes || !IsPictureMagic(signature)) {
    CloseFile(file);
    ScreenError = kScreenNotPicture;
    return;
  }

  DisableInterrupts();
  PortOut8(kGraphicsIndexPort, kGraphicsModeIndex);  // Graphics Mode, saved to restore after
  uint8_t savedMode = PortIn8(kGraphicsDataPort);
  uint8_t* buffer = HeapAllocateOrDie(kPicturePlaneBytes);
  EnableInterrupts();
  for (int plane = 0; plane < 4; ++plane) {
    if (ReadRecords(file, buffer, kPicturePlaneBytes) != kDosOk) failed = true;
    DisableInterrupts();
    // Graphics Mode: write mode 0, bytes reach the planes unchanged.
    PortOut16(kGraphicsIndexPort, IndexedValue(kGraphicsModeIndex, kWriteMode0));
    SelectPlanesForWriting(PlaneMasks[plane]);  // Map Mask: this plane alone
    VideoStoreBytes(PageSegments[page], 0, buffer, kPicturePlaneBytes);
    EnableInterrupts();
  }
  HeapRelease(buffer, kPicturePlaneBytes);
  if (CloseFile(file) != kDosOk) failed = true;
  // Graphics Mode: back to what it was.
  PortOut16(kGraphicsIndexPort, IndexedValue(kGraphicsModeIndex, savedMode));
  if (failed) ScreenError = kScreenFileFailed;
}

}  // namespace velmira::screen
