// Whole lines from a descriptor that does not block (the socket between a
// preview and its window): what has arrived is taken at once, and a line's
// beginning is kept until its end comes. A line is 4096 bytes at most, as a
// script's: a longer one ends the stream, so that a peer sending no line
// feed (or a descriptor on /dev/zero) cannot fill the memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmira::host {

// The longest line taken, without its '\n'.
constexpr size_t kLongestLine = 4096;

class LineReader {
 public:
  // Appends the whole lines that have arrived on fd (O_NONBLOCK), without
  // their '\n', reading 64 KiB at most a call (the rest waits for the next).
  // False once the stream has ended, failed or sent a line that is too
  // long; the lines that came before are appended all the same.
  bool Read(int fd, std::vector<std::string>& lines);
  // Whether the stream was ended by a line longer than kLongestLine.
  bool LineTooLong() const { return tooLong_; }

 private:
  std::string partial_;
  bool tooLong_ = false;
};

}  // namespace velmira::host
