// A FILE* that closes itself however its scope is left. A writer that must
// know whether its last bytes reached the file closes it with CloseOwnedFile.
#pragma once

#include <cstdio>
#include <memory>

namespace velmira::host {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Closes file now; false when closing failed (errno says why).
inline bool CloseOwnedFile(OwnedFile& file) {
  return std::fclose(file.release()) == 0;
}

}  // namespace velmira::host
