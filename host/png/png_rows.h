// An RGB PNG written a band of rows at a time, for a picture too large to
// hold whole (an edition's contact sheet grows with the issue). Its bytes
// are the ones WritePngRgb writes for the same pixels, and it reaches its
// file as every output does (host/files/output_file.h): whole, or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velmira::host {

class PngRowWriter {
 public:
  PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;
  // A picture not finished is abandoned: an old file of its name stays.
  ~PngRowWriter();

  // Starts the picture of width x height pixels for path; false with a
  // message naming the file.
  bool Open(const std::string& path, int width, int height, std::string& error);
  // The next rows, three bytes a pixel, row after row; false with a message
  // naming the file (a failed write, rows past the picture's last).
  bool WriteRows(const uint8_t* rgb, int rows, std::string& error);
  // Puts the file in place once every row is written; false with a message
  // naming the file, the file abandoned. After a failure the writer is done:
  // its calls return false until it is opened again.
  bool Finish(std::string& error);

  struct State;  // what libpng's callbacks reach

 private:
  std::unique_ptr<State> state_;
};

}  // namespace velmira::host
