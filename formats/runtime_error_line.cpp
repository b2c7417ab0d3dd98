#include "formats/runtime_error_line.h"

#include "platform/console.h"
#include "platform/files.h"

namespace velmira::formats {

using namespace velmira::platform;

namespace {

constexpr uint16_t kOutOfHeap = 203;

const char* WhatFailed(FileOp op) {
  switch (op) {
    case FileOp::Open:
      return "cannot open";
    case FileOp::Read:
      return "cannot read";
    case FileOp::Size:
      return "cannot tell the size of";
    case FileOp::Position:
      return "cannot tell the position in";
    case FileOp::Seek:
      return "cannot seek in";
    case FileOp::Close:
      return "cannot close";
  }
  return "cannot use";
}

std::string Why(DosError error) {
  switch (error) {
    case kDosFileNotFound:
      return "no such file";
    case kDosPathNotFound:
      return "no such folder";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied";
    case kDosBadHandle:
      return "the file is not open";
    case kDosReadPastEnd:
      return "the file ends inside a record";
    default:
      return "DOS error " + std::to_string(error);
  }
}

}  // namespace

std::string RuntimeErrorLine(const std::string& issueFolder, uint32_t heapBytes) {
  const uint16_t number = RuntimeErrorNumber();
  if (number == 0) return "";
  const std::string tail = " (runtime error " + std::to_string(number) + ")";
  if (number == kOutOfHeap) {
    return "out of memory: the emulated heap of " + std::to_string(heapBytes / 1024) +
           " KiB is used up; a larger --heap gives more" + tail;
  }
  const FileFailure& failure = LastFileFailure();
  if (failure.error == number) {
    std::string line = WhatFailed(failure.op);
    line += " '" + failure.name + "' in " + issueFolder + ": " + Why(failure.error) + tail;
    return line;
  }
  return "the program ended with a runtime error" + tail;
}

}  // namespace velmira::formats
