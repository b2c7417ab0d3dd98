/*
 * Builds the line shown when a runtime error ended the program. RuntimeErrorLine reads the error
 * number and the last file failure from the platform, picks a wording and adds the number;
 * WhatFailed gives the sentence for the file operation and Why the reason put into it.
 */
#include "formats/runtime_error_line.h"

#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/console.h"
#include "platform/files.h"

namespace velmira::formats {

using namespace velmira::platform;
using namespace velmira::host;

namespace {

constexpr uint16_t kOutOfHeap = 203;

// What was done to the file NAME in FOLDER and why it failed, as a format
// of the name, the folder and the reason.
const char* WhatFailed(FileOp op) {
  // A new case needs the same three %s, since RuntimeErrorLine passes three strings whatever the
  // operation.
  switch (op) {
    case FileOp::Open:
      return Tr("cannot open '%s' in %s: %s");
    case FileOp::Read:
      return Tr("cannot read '%s' in %s: %s");
    case FileOp::Size:
      return Tr("cannot tell the size of '%s' in %s: %s");
    case FileOp::Position:
      return Tr("cannot tell the position in '%s' in %s: %s");
    case FileOp::Seek:
      return Tr("cannot seek in '%s' in %s: %s");
    case FileOp::Close:
      return Tr("cannot close '%s' in %s: %s");
  }
  return Tr("cannot use '%s' in %s: %s");
}

std::string Why(DosError error) {
  switch (error) {
    case kDosFileNotFound:
      return Tr("no such file");
    case kDosPathNotFound:
      return Tr("no such folder");
    case kDosTooManyOpenFiles:
      return Tr("too many open files");
    case kDosAccessDenied:
      return Tr("access denied");
    case kDosBadHandle:
      return Tr("the file is not open");
    case kDosReadPastEnd:
      return Tr("the file ends inside a record");
    default:
      return Format(Tr("DOS error %d"), static_cast<int>(error));
  }
}

}  // namespace

std::string RuntimeErrorLine(const std::string& issueFolder, uint32_t heapBytes) {
  const uint16_t number = RuntimeErrorNumber();
  if (number == 0) return "";
  std::string line;
  // The last failure may be one the program got over, so it is named only when its error is also
  // the number that ended the program.
  const FileFailure& failure = LastFileFailure();
  if (number == kOutOfHeap) {
    line = Format(Tr("out of memory: the emulated heap of %u KiB is used up; a larger --heap gives "
                     "more"),
                  static_cast<unsigned>(heapBytes / 1024));
  } else if (failure.error == number) {
    line = Format(WhatFailed(failure.op), failure.name.c_str(), issueFolder.c_str(),
                  Why(failure.error).c_str());
  } else {
    line = Tr("the program ended with a runtime error");
  }
  // The line goes in as an argument, so a % in a file or folder name is not read as a format.
  return Format(Tr("%s (runtime error %d)"), line.c_str(), static_cast<int>(number));
}

}  // namespace velmira::formats
