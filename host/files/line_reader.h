// Whole lines from a descriptor that does not block (the socket between a
// preview and its window): what has arrived is taken at once, and a line's
// beginning is kept until its end comes.
#pragma once

#include <string>
#include <vector>

namespace velmira::host {

class LineReader {
 public:
  // Appends the whole lines that have arrived on fd (O_NONBLOCK), without
  // their '\n'. False once the stream has ended or failed; the lines that
  // came before its end are appended all the same.
  bool Read(int fd, std::vector<std::string>& lines);

 private:
  std::string partial_;
};

}  // namespace velmira::host
