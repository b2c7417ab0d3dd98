// Host time of the screen library on the emulated PC with no front end
// attached (the clock runs, nothing sleeps), each case beside a baseline that
// moves the same bytes in the same rows with plain memcpy between host
// buffers. The table at the end gives each case's ratio to its baseline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/file_formats.h"
#include "platform/machine.h"
#include "platform/testing.h"
#include "platform/vga.h"
#include "screen/screen.h"

using namespace velmira::platform;
using namespace velmira::screen;

namespace {

void StartMachine() {
  ResetMachine(MachineConfig{});
  ResetScreenLibraryState();
  InitScreenLibrary();
  SetPlanarMode();
  ShowPage(0);
  // Something to copy: every page holds a pattern.
  for (int plane = 0; plane < 4; ++plane) {
    uint8_t* bytes = WritableVgaPlane(plane);
    for (uint32_t i = 0; i < kPlaneSize; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + plane);
  }
}

// Sideways shifts of the 30 title rows, as one step of the wave has them.
constexpr int16_t kWaveShifts[30] = {0,  1,  2,  3,  3,  4,  4,  4,  3,  3, 2, 1, 0, -1, -2,
                                     -3, -3, -4, -4, -4, -3, -3, -2, -1, 0, 1, 2, 3, 3,  4};

struct Copy {
  int16_t x1, y1, x2, y2;
  uint8_t page;
  int16_t x, y;
};

// One full redraw of the main screen: the pictures and one highlight.
constexpr Copy kMainScreen[] = {
    {150, 30, 300, 180, 1, 0, 35},
    {225, 178, 288, 193, 2, 80, 180},
    {0, 30, 149, 182, 1, 169, 30},
    {215, 17, 287, 32, 2, 40, 81},
};

void CopyToPageZero(const Copy& copy) {
  Block* block = GrabBlock(copy.x1, copy.y1, copy.x2, copy.y2, copy.page);
  PutBlock(copy.x, copy.y, block, 0);
  FreeBlock(block);
}

void WaveStep(benchmark::State& state) {
  StartMachine();
  for (auto _ : state) {
    for (int16_t y = 0; y < 30; ++y) {
      Block* row = GrabBlock(25, y, 280, y, 0);
      PutBlock(static_cast<int16_t>(25 + kWaveShifts[y]), y, row, 0);
      FreeBlock(row);
    }
  }
}

void MainScreenRedraw(benchmark::State& state) {
  StartMachine();
  for (auto _ : state) {
    Block* title = GrabBlock(0, 0, 319, 29, 0);
    ClearPage(0, 177);
    PutBlock(0, 0, title, 0);
    FreeBlock(title);
    for (const Copy& copy : kMainScreen) CopyToPageZero(copy);
  }
}

void ArticlePage(benchmark::State& state) {
  StartMachine();
  TextColor = 0;
  TextBackground = 15;
  const ShortString line = MakeShortString("W TYM NUMERZE: GRY, PROGRAMY, LISTA PRZEBOJoW 1995");
  for (auto _ : state) {
    for (int16_t i = 0; i < kArticlePageLines; ++i) {
      DrawText(10, static_cast<int16_t>(30 + 7 * i), 0, line);
    }
  }
}

void ClearPageZero(benchmark::State& state) {
  StartMachine();
  for (auto _ : state) ClearPage(0, 177);
}

// ---- Baselines: the same bytes in the same rows, host buffer to host buffer ----

uint8_t hostPlanes[4][kPlaneSize];
uint8_t hostBlock[4 + 320 * 200];

// A block grabbed and put back: each slice's rows out of a plane and in again.
void HostGrabAndPut(int width, int height) {
  uint8_t* data = hostBlock + 4;
  for (int s = 0; s < 4; ++s) {
    int rowBytes = (width + 3 - s) / 4;
    for (int r = 0; r < height; ++r) {
      std::memcpy(data + r * rowBytes, hostPlanes[s] + 16000 + r * 80, rowBytes);
    }
    for (int r = 0; r < height; ++r) {
      std::memcpy(hostPlanes[s] + r * 80 + 1, data + r * rowBytes, rowBytes);
    }
    data += height * rowBytes;
  }
  benchmark::ClobberMemory();
}

void WaveStepBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (int y = 0; y < 30; ++y) HostGrabAndPut(256, 1);
  }
}

void MainScreenRedrawBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (auto& plane : hostPlanes) std::memset(plane, 177, 16000);
    HostGrabAndPut(320, 30);
    for (const Copy& copy : kMainScreen)
      HostGrabAndPut(copy.x2 - copy.x1 + 1, copy.y2 - copy.y1 + 1);
  }
}

// The article page's 36000 pixels: 20 lines of six pixel rows, 300 pixels a
// row, a quarter of them in each plane.
void ArticlePageBaseline(benchmark::State& state) {
  static uint8_t glyphRows[300];
  for (auto _ : state) {
    for (int line = 0; line < kArticlePageLines; ++line) {
      for (int row = 0; row < 6; ++row) {
        for (auto& plane : hostPlanes)
          std::memcpy(plane + (30 + 7 * line + row) * 80, glyphRows, 75);
      }
    }
    benchmark::ClobberMemory();
  }
}

void ClearPageZeroBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (auto& plane : hostPlanes) std::memset(plane, 177, 16000);
    benchmark::ClobberMemory();
  }
}

// What a front end pays each refresh to read the picture out of the planes.
void DisplayReadOut(benchmark::State& state) {
  StartMachine();
  std::vector<uint8_t> picture(kDisplayWidth * kDisplayHeight);
  for (auto _ : state) {
    RenderDisplayIndices(picture.data());
    benchmark::DoNotOptimize(picture.data());
  }
}

BENCHMARK(WaveStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveStepBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(MainScreenRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(MainScreenRedrawBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArticlePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(ArticlePageBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearPageZero)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearPageZeroBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(DisplayReadOut)->Unit(benchmark::kMicrosecond);

// The console report, then each case against its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        microseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const struct {
      const char* name;
      const char* target;
    } cases[] = {{"WaveStep", "within 4x of baseline"},
                 {"MainScreenRedraw", "within 4x of baseline"},
                 {"ArticlePage", "under 500 us"},
                 {"ClearPageZero", ""}};
    std::printf("\n%-18s %12s %14s %8s  %s\n", "case", "time (us)", "baseline (us)", "ratio",
                "target");
    for (const auto& c : cases) {
      auto time = microseconds_.find(c.name);
      auto baseline = microseconds_.find(std::string(c.name) + "Baseline");
      if (time == microseconds_.end() || baseline == microseconds_.end()) continue;
      std::printf("%-18s %12.2f %14.2f %8.2f  %s\n", c.name, time->second, baseline->second,
                  time->second / baseline->second, c.target);
    }
  }

 private:
  std::map<std::string, double> microseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
