/*
 * Serves DOS-style file calls from a table of 15 slots, each holding a host descriptor, a record
 * size and a byte position. The public calls wrap inner functions that charge time, let an armed
 * fault strike, check their arguments and then do the work; Noted records an error on the way out.
 * Positions live in the table and reads pass them explicitly, so a seek never touches the host
 * file. A slot is free while its descriptor is negative.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/testing.h"

namespace velmira::platform {

namespace {

constexpr int kMaxOpenFiles = 15;
constexpr FileHandle kFirstHandle = 5;  // 0 to 4 are DOS's standard handles
constexpr DosError kDosSeekError = 25;
constexpr DosError kDosReadFault = 30;
constexpr int kFileOps = static_cast<int>(FileOp::Close) + 1;

struct OpenFile {
  int descriptor = -1;
  std::string name;  // as the program asked for it
  uint16_t recordSize = 1;
  uint64_t position = 0;  // in bytes
};

struct FileFault {
  uint32_t callsLeft = 0;  // 0: not armed
  DosError error = kDosOk;
};

struct FilesState {
  std::string folder = ".";
  OpenFile files[kMaxOpenFiles];
  FileFault faults[kFileOps];
  FileFailure lastFailure;
};

FilesState state;

// True when the armed fault of op is due now; the caller then fails with it.
bool FaultDue(FileOp op, DosError& error) {
  FileFault& fault = state.faults[static_cast<int>(op)];
  // Counts down to the chosen call: armed with 3, two calls pass and the third fails, leaving 0,
  // so a fault strikes once and is then disarmed. The test for 0 comes first, or the unsigned
  // counter would wrap.
  if (fault.callsLeft == 0 || --fault.callsLeft != 0) return false;
  error = fault.error;
  return true;
}

OpenFile* FindFile(FileHandle handle) {
  // Handle 5 is slot 0 and handle 19 is slot 14; kNoFile gives slot -6 and is rejected just like a
  // closed slot.
  int slot = handle - kFirstHandle;
  if (slot < 0 || slot >= kMaxOpenFiles || state.files[slot].descriptor < 0) return nullptr;
  return &state.files[slot];
}

// Names are the program's own constants, but none may reach outside the folder.
bool NameStaysInFolder(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The folder entry that name stands for, as a DOS disk would match it.
bool FindEntry(std::string_view name, std::string& entry, bool& folderExists) {
  folderExists = true;
  struct stat info;
  std::string exact = state.folder + "/" + std::string(name);
  // The exact spelling wins, and the folder is scanned only when that is missing. If several
  // entries differ only in case, the first one readdir yields is taken, in whatever order the host
  // lists them.
  if (lstat(exact.c_str(), &info) == 0) {
    entry = std::string(name);
    return true;
  }
  DIR* directory = opendir(state.folder.c_str());
  if (directory == nullptr) {
    folderExists = false;
    return false;
  }
  bool found = false;
  while (dirent* item = readdir(directory)) {
    if (SameIgnoringCase(item->d_name, name)) {
      entry = item->d_name;
      found = true;
      break;
    }
  }
  closedir(directory);
  return found;
}

std::string EntryPath(const std::string& entry) {
  return state.folder + "/" + entry;
}

DosError OpenEntry(const std::string& entry, int& descriptor) {
  std::string path = EntryPath(entry);
  // Without waiting: a pipe in place of a file would wait for a writer.
  descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    switch (errno) {
      case ENOENT:
        return kDosFileNotFound;
      case ENOTDIR:
        return kDosPathNotFound;
      case EMFILE:
      case ENFILE:
        return kDosTooManyOpenFiles;
      default:
        return kDosAccessDenied;
    }
  }
  struct stat info;
  // The check uses the open descriptor, so it describes the very file that will be read. A
  // directory can be opened read-only and gets this far; it is refused here, as is a pipe.
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    descriptor = -1;
    return kDosAccessDenied;
  }
  return kDosOk;
}

// The order of the checks decides which error the program sees: an armed fault comes before bad
// arguments, and a full table before a missing file. handle is kNoFile after each failure returned
// here.
DosError OpenNow(std::string_view name, uint16_t recordSize, FileHandle& handle) {
  ChargeCost(Cost::FileCall);
  handle = kNoFile;
  DosError error = kDosOk;
  if (FaultDue(FileOp::Open, error)) return error;
  // A record size of 0 has no records to count; refuse it rather than divide by it.
  if (recordSize == 0) return kDosAccessDenied;
  if (!NameStaysInFolder(name)) return kDosPathNotFound;
  int slot = 0;
  while (slot < kMaxOpenFiles && state.files[slot].descriptor >= 0) ++slot;
  if (slot == kMaxOpenFiles) return kDosTooManyOpenFiles;
  std::string entry;
  bool folderExists = true;
  if (!FindEntry(name, entry, folderExists)) {
    return folderExists ? kDosFileNotFound : kDosPathNotFound;
  }
  int descriptor = -1;
  error = OpenEntry(entry, descriptor);
  if (error != kDosOk) return error;
  // The slot is filled before the hook runs: a hook may throw, and the descriptor is then still in
  // the table for ResetFiles to close.
  state.files[slot] = OpenFile{descriptor, std::string(name), recordSize, 0};
  handle = static_cast<FileHandle>(kFirstHandle + slot);
  NotifyFileOpened(handle, EntryPath(entry).c_str());
  return kDosOk;
}

DosError ReadNow(FileHandle handle, void* destination, uint16_t count) {
  ChargeCost(Cost::FileCall);
  DosError error = kDosOk;
  if (FaultDue(FileOp::Read, error)) return error;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosBadHandle;
  struct stat info;
  if (fstat(file->descriptor, &info) != 0) return kDosReadFault;
  uint64_t size = static_cast<uint64_t>(info.st_size);
  // With 51-byte records, a 130-byte file, position 51 and count 2, wanted is 102 and remaining is
  // 79, so bytes becomes 51: one record is read and the result is kDosReadPastEnd.
  uint64_t wanted = static_cast<uint64_t>(count) * file->recordSize;
  uint64_t remaining = file->position < size ? size - file->position : 0;
  // Only whole records are read; a short file gives the records it has.
  uint64_t bytes = wanted <= remaining ? wanted : remaining / file->recordSize * file->recordSize;
  auto* target = static_cast<uint8_t*>(destination);
  uint64_t done = 0;
  while (done < bytes) {
    ssize_t got = pread(file->descriptor, target + done, bytes - done,
                        static_cast<off_t>(file->position + done));
    // pread may be interrupted or return less than asked, so the loop goes on from done; end of
    // file or another error ends it with what has arrived.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  // Rounds down again because the loop may have stopped inside a record. The destination can hold
  // bytes of that partial record, but position doesn't count them and stays on a record boundary.
  done = done / file->recordSize * file->recordSize;
  file->position += done;
  ChargeCost(Cost::FileByte, static_cast<uint32_t>(done));
  return done == wanted ? kDosOk : kDosReadPastEnd;
}

DosError SizeNow(FileHandle handle, int32_t& records) {
  ChargeCost(Cost::FileCall);
  DosError error = kDosOk;
  if (FaultDue(FileOp::Size, error)) return error;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosBadHandle;
  struct stat info;
  if (fstat(file->descriptor, &info) != 0) return kDosReadFault;
  // A trailing partial record is not counted: 130 bytes in 51-byte records give 2.
  records = static_cast<int32_t>(static_cast<uint64_t>(info.st_size) / file->recordSize);
  return kDosOk;
}

DosError PositionNow(FileHandle handle, int32_t& record) {
  ChargeCost(Cost::FileCall);
  DosError error = kDosOk;
  if (FaultDue(FileOp::Position, error)) return error;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosBadHandle;
  record = static_cast<int32_t>(file->position / file->recordSize);
  return kDosOk;
}

DosError SeekNow(FileHandle handle, int32_t record) {
  ChargeCost(Cost::FileCall);
  DosError error = kDosOk;
  if (FaultDue(FileOp::Seek, error)) return error;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosBadHandle;
  if (record < 0) return kDosSeekError;
  // Past the end is allowed; the next read then finds no records.
  file->position = static_cast<uint64_t>(record) * file->recordSize;
  return kDosOk;
}

DosError CloseNow(FileHandle handle) {
  ChargeCost(Cost::FileCall);
  DosError error = kDosOk;
  // An injected fault returns before the close, so the file stays open and its slot stays taken.
  if (FaultDue(FileOp::Close, error)) return error;
  OpenFile* file = FindFile(handle);
  if (file == nullptr) return kDosBadHandle;
  close(file->descriptor);
  *file = OpenFile{};
  // The slot is already cleared when the hook runs, so the handle names no open file inside it.
  NotifyFileClosed(handle);
  return kDosOk;
}

// Each call notes its failure, so the host can say in words what went wrong
// after the runtime's report.
DosError Noted(FileOp op, std::string_view name, DosError error) {
  // A success leaves the earlier failure in place, so it can still be read after later calls that
  // worked.
  if (error != kDosOk) state.lastFailure = FileFailure{op, std::string(name), error};
  return error;
}

// The view points into the slot's own string and holds only until that slot is cleared or reused.
std::string_view NameOf(FileHandle handle) {
  const OpenFile* file = FindFile(handle);
  return file ? std::string_view(file->name) : std::string_view();
}

}  // namespace

DosError OpenExistingFile(std::string_view name, uint16_t recordSize, FileHandle& handle) {
  return Noted(FileOp::Open, name, OpenNow(name, recordSize, handle));
}
DosError ReadRecords(FileHandle handle, void* destination, uint16_t count) {
  return Noted(FileOp::Read, NameOf(handle), ReadNow(handle, destination, count));
}
DosError FileSizeInRecords(FileHandle handle, int32_t& records) {
  return Noted(FileOp::Size, NameOf(handle), SizeNow(handle, records));
}
DosError FilePositionInRecords(FileHandle handle, int32_t& record) {
  return Noted(FileOp::Position, NameOf(handle), PositionNow(handle, record));
}
DosError SeekRecord(FileHandle handle, int32_t record) {
  return Noted(FileOp::Seek, NameOf(handle), SeekNow(handle, record));
}
DosError CloseFile(FileHandle handle) {
  const std::string name(NameOf(handle));  // the slot is cleared by the close
  return Noted(FileOp::Close, name, CloseNow(handle));
}

const FileFailure& LastFileFailure() {
  return state.lastFailure;
}

void SetFileFolder(const std::string& folder) {
  state.folder = folder.empty() ? "." : folder;
}

const std::string& FileFolder() {
  return state.folder;
}

int OpenFileCount() {
  int open = 0;
  for (const OpenFile& file : state.files) open += file.descriptor >= 0 ? 1 : 0;
  return open;
}

// Arming again replaces a pending fault of the same op, and nth 0 disarms it.
void InjectFileFault(FileOp op, uint32_t nth, DosError error) {
  state.faults[static_cast<int>(op)] = FileFault{nth, error};
}

void ClearFileFaults() {
  for (FileFault& fault : state.faults) fault = FileFault{};
}

// Descriptors are closed directly: no time is charged, no armed fault can interfere and no
// FileClosed hook runs.
void ResetFiles() {
  for (OpenFile& file : state.files) {
    if (file.descriptor >= 0) close(file.descriptor);
    file = OpenFile{};
  }
  ClearFileFaults();
  state.lastFailure = FileFailure{};
}

}  // namespace velmira::platform
