// DOS-like files: existing files of the issue folder opened by name (matched
// without regard to case, as on a DOS disk), read in bytes or fixed-size
// records. Every call reports a DOS error number; nothing is ever written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmira::platform {

using DosError = uint16_t;
constexpr DosError kDosOk = 0;
constexpr DosError kDosFileNotFound = 2;
constexpr DosError kDosPathNotFound = 3;
constexpr DosError kDosTooManyOpenFiles = 4;
constexpr DosError kDosAccessDenied = 5;
constexpr DosError kDosBadHandle = 6;
constexpr DosError kDosReadPastEnd = 100;

using FileHandle = int16_t;
constexpr FileHandle kNoFile = -1;

// Opens an existing file for reading, in units of recordSize bytes (1 for
// bytes). 2 when no such file, 5 when it exists but cannot be read.
DosError OpenExistingFile(std::string_view name, uint16_t recordSize, FileHandle& handle);
// Reads count whole records at the current position; 100 when fewer remain
// (the records that were there are read and the position moves past them).
DosError ReadRecords(FileHandle handle, void* destination, uint16_t count);
// Size and position in records (bytes div recordSize).
DosError FileSizeInRecords(FileHandle handle, int32_t& records);
DosError FilePositionInRecords(FileHandle handle, int32_t& record);
DosError SeekRecord(FileHandle handle, int32_t record);
DosError CloseFile(FileHandle handle);

// The folder that names are looked up in.
void SetFileFolder(const std::string& folder);
const std::string& FileFolder();

// The last file call that failed: what it did, the file's name as the
// program gave it ("" for a handle that names no open file) and its error.
// error is kDosOk when none has failed since the reset.
enum class FileOp : uint8_t { Open, Read, Size, Position, Seek, Close };
struct FileFailure {
  FileOp op = FileOp::Open;
  std::string name;
  DosError error = kDosOk;
};
const FileFailure& LastFileFailure();

// Closes every file and clears the faults and the last failure; the folder
// stays.
void ResetFiles();

}  // namespace velmira::platform
