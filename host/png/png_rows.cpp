#include "host/png/png_rows.h"

#include <png.h>

#include <vector>

#include "host/files/output_file.h"
#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::host {

namespace {

// The bytes gathered before they go to the file.
constexpr size_t kWriteBytes = 1 << 16;

}  // namespace

struct PngRowWriter::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  OutputFile out;
  std::vector<uint8_t> pending;
  std::string failure;  // the first fault, as the caller is told it
  int width = 0;
  int height = 0;
  int written = 0;

  ~State() {
    png_destroy_write_struct(&png, &info);
    AbandonOutput(out);  // nothing once the file is put in place
  }

  void Fail(const std::string& why) {
    if (failure.empty())
      failure = out.name + ": " + Format(Tr("cannot make a PNG (%s)"), why.c_str());
  }

  bool Flush() {
    if (failure.empty() && !pending.empty())
      WriteOutput(out, pending.data(), pending.size(), failure);
    pending.clear();
    return failure.empty();
  }
};

namespace {

using State = PngRowWriter::State;

// libpng reports an error by longjmp; its message is kept for ours.
void KeepError(png_structp png, png_const_charp message) {
  static_cast<State*>(png_get_error_ptr(png))->Fail(message);
  png_longjmp(png, 1);
}
void NoWarning(png_structp, png_const_charp) {}

// A write that fails is kept and the bytes after it dropped: libpng goes on
// to the end of its call, and the caller is told then.
void Gather(png_structp png, png_bytep bytes, size_t count) {
  auto* state = static_cast<State*>(png_get_io_ptr(png));
  if (!state->failure.empty()) return;
  state->pending.insert(state->pending.end(), bytes, bytes + count);
  if (state->pending.size() >= kWriteBytes) state->Flush();
}
void NoFlush(png_structp) {}

// Each call into libpng in a function of its own that holds nothing to
// destroy: libpng's longjmp skips destructors. The header is the one that
// libpng's simplified writer gives an 8-bit RGB picture (IHDR and sRGB),
// at the default compression and filters.
bool StartPicture(png_structp png, png_infop info, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  return true;
}

bool PutRows(png_structp png, const uint8_t* rgb, size_t rowBytes, int rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  for (int y = 0; y < rows; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * rowBytes);
  return true;
}

bool EndPicture(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_write_end(png, info);
  return true;
}

}  // namespace

PngRowWriter::PngRowWriter() = default;
PngRowWriter::~PngRowWriter() = default;

bool PngRowWriter::Open(const std::string& path, int width, int height, std::string& error) {
  state_ = std::make_unique<State>();
  State& state = *state_;
  if (!OpenOutput(path, state.out, error)) {
    state_.reset();
    return false;
  }
  state.width = width;
  state.height = height;
  if (width <= 0 || height <= 0) state.Fail(Format("%d x %d", width, height));
  if (state.failure.empty()) {
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, KeepError, NoWarning);
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    if (!state.info) state.failure = state.out.name + ": " + Tr("out of memory writing PNG");
  }
  if (state.failure.empty()) {
    png_set_write_fn(state.png, &state, Gather, NoFlush);
    if (StartPicture(state.png, state.info, width, height)) state.Flush();
  }
  if (state.failure.empty()) return true;
  error = state.failure;
  state_.reset();
  return false;
}

bool PngRowWriter::WriteRows(const uint8_t* rgb, int rows, std::string& error) {
  if (!state_) return false;
  State& state = *state_;
  if (rows < 0 || rows > state.height - state.written) {
    state.Fail(Format("%d + %d / %d", state.written, rows, state.height));
  } else if (PutRows(state.png, rgb, static_cast<size_t>(state.width) * 3, rows)) {
    state.written += rows;
  }
  if (state.failure.empty()) return true;
  error = state.failure;
  state_.reset();
  return false;
}

bool PngRowWriter::Finish(std::string& error) {
  if (!state_) return false;
  State& state = *state_;
  if (state.written != state.height) {
    state.Fail(Format("%d / %d", state.written, state.height));
  } else if (EndPicture(state.png, state.info)) {
    state.Flush();
  }
  const bool done = state.failure.empty() && FinishOutput(state.out, state.failure);
  if (!done) error = state.failure;
  state_.reset();
  return done;
}

}  // namespace velmira::host
