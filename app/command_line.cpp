#include "app/command_line.h"

#include <fcntl.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <ostream>

#include "host/command_line/command_line_texts.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "shell/menu_tables.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::formats;
using namespace velmira::window;
using velmira::host::Format;
using velmira::host::Tr;

namespace {

constexpr double kSlowestSpeed = 0.01;
constexpr double kFastestSpeed = 100.0;
constexpr int kLargestScale = 16;
constexpr int kLargestHeapKib = 640;

// The help's paragraphs, each a text of its own for translators.
std::string Footer() {
  std::string footer;
  for (const char* paragraph :
       {Tr("Without ISSUE_DIR the sample issue that comes with the program is read; one of\n"
           "an issue's files (odr.vel, say) reads the folder that holds it.\n"
           "--headless without --script runs until the magazine first waits for a key and\n"
           "ends there with status 0, as the script \"idle\" would.\n"),
        Tr("In the window: arrows, Enter, Esc and every character key reach the magazine;\n"
           "F1 shows the window's own keys, Pause stops and goes on, Alt+Enter toggles\n"
           "fullscreen, F12 saves a screenshot (velmira-0001.png and a 4:3 copy), F11\n"
           "starts and stops an animated GIF capture (velmira-0001.gif), each said in the\n"
           "window; closing the window ends the program (and saves a capture still\n"
           "running). F12 and F11 save in the current folder when started from a terminal,\n"
           "else in Velmira in the pictures folder. When the magazine ends, the window\n"
           "shows its text screen: Enter reads it again, Esc ends. An issue's folder\n"
           "dropped onto the window is read. With --follow (as velmira-issue preview starts\n"
           "the reader) each new build of the issue starts it again where the reader was,\n"
           "by the fewest keys that lead there, at full speed before the picture shows; a\n"
           "build's problems stay over the picture until one works. Vsync is off: it adds\n"
           "input lag and judders 70 Hz motion on 60 Hz screens. A click on a menu entry\n"
           "opens it; the wheel moves the highlight or turns the page, as a click on a\n"
           "page's left or right third does; the right or back button goes back. A\n"
           "gamepad's D-pad or stick moves, A opens, B goes back, the shoulders turn pages,\n"
           "Start toggles fullscreen.\n"),
        Tr("The window opens an issue where its last reading left off (the place is kept\n"
           "in ~/.local/state/velmira, in $XDG_STATE_HOME when set); --fresh starts at the\n"
           "beginning. --at PLACE opens it at PLACE, by the keys that lead there: main,\n"
           "first, second, review (a menu, its first entry highlighted), second/3 (its\n"
           "entry 3 highlighted), odr or odr:2 (an article by its file's name, at page 1\n"
           "or 2). The script step \"at PLACE\" does the same as a script's first step.\n"),
        Tr("The window's settings are kept in ~/.config/velmira/velmira.conf (in\n"
           "$XDG_CONFIG_HOME when set), \"key = value\" a line: scale (1-16 or auto),\n"
           "fullscreen, square-pixels, record-4x3 (yes or no), speed, capture-folder. The\n"
           "command line wins; headless runs never read the file.\n"),
        Tr("Scripts drive a headless run in emulated time, one step a line (# starts a\n"
           "comment):\n"
           "  wait TIME     let the program run for TIME: 250ms, 2s, 1.5s, 10min (at most)\n"
           "  idle          run until the program waits for a key\n"
           "  key NAME...   put keystrokes in: up down left right enter esc ctrl+LETTER,\n"
           "                or one character: H m 'M' ' ' '#'\n"
           "  type TEXT     put the characters of TEXT in (printable ASCII)\n"
           "  shot FILE     write the display as a 320 x 200 RGB PNG\n"
           "  vram FILE     write video memory: four planes of 65536 bytes, plane 0 first\n"
           "  record FILE.gif [4x3]\n"
           "                start a GIF capture, a frame every 20 ms (4x3: 640 x 480)\n"
           "  record stop   save it; one still running when the run ends is saved then\n"
           "  quit          end the run, as closing the window does\n"
           "  at PLACE      go to PLACE (as --at), each key at a wait of its own; only\n"
           "                as the first step\n"),
        Tr("A script in a file is checked whole before the run (16 MiB at most); one from\n"
           "a pipe or standard input runs each step as its line arrives, emulated time\n"
           "standing still while the next line is awaited, and a malformed line ends the\n"
           "run there, after the steps before it. A line holds 4096 bytes at most, a file\n"
           "name no NUL byte. SIGTERM, SIGINT or SIGHUP ends a run as its end does (a\n"
           "capture running is saved), with status 128 + the signal's number.\n"),
        Tr("The keys of one key step, and of key steps with no idle or wait between them,\n"
           "arrive together, and the magazine acts on the last one only, as it did for a\n"
           "fast typist: \"key down enter\" is Enter alone. Give each key that is to act its\n"
           "own idle:\n"
           "  idle\n"
           "  key down\n"
           "  idle\n"
           "  key enter\n"
           "  idle\n"
           "  shot humor.png\n"),
        Tr("Exit status: the program's own when it ends by itself (0 after the exit entry,\n"
           "the runtime error number after a fatal error, with its console text on\n"
           "standard output); 0 when quit, the end of the script or closing the window\n"
           "ends the run; 1 when the run fails; 64 for a bad option, folder or settings\n"
           "file named with --config, and for a malformed script or line.")}) {
    footer += "\n";
    footer += paragraph;
  }
  return footer;
}

uint32_t BlockBytes(const Rect& rect) {
  return static_cast<uint32_t>((rect.x2 - rect.x1 + 1) * (rect.y2 - rect.y1 + 1)) + 4;
}

}  // namespace

// The most the magazine holds at once: back from an article opened in the
// main menu it keeps the saved title bar while it copies the side picture,
// its largest image.
uint32_t HeapShowingEveryImage() {
  const uint32_t bytes = BlockBytes(TitleBar) + BlockBytes(SidePicture);
  return (bytes + 1023) / 1024 * 1024;
}

namespace {

bool ParseWholeNumber(const std::string& text, int lowest, int highest, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end && value >= lowest && value <= highest;
}

}  // namespace

// --speed: a factor of the standard machine, or "max" for no pacing.
bool ParseSpeed(const std::string& text, double& factor, bool& unpaced) {
  unpaced = text == "max";
  if (unpaced) {
    factor = 1.0;
    return true;
  }
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, factor);
  return problem == std::errc() && stop == end && std::isfinite(factor) &&
         factor >= kSlowestSpeed && factor <= kFastestSpeed;
}

bool ParseScale(const std::string& text, int& scale) {
  return ParseWholeNumber(text, 1, kLargestScale, scale);
}

namespace {

std::string CheckSpeed(const std::string& text) {
  double factor = 0;
  bool unpaced = false;
  if (ParseSpeed(text, factor, unpaced)) return "";
  return Format(Tr("'%s' is not a speed: give a factor from 0.01 to 100, or max"), text.c_str());
}

std::string CheckScale(const std::string& text) {
  int scale = 0;
  if (ParseWholeNumber(text, 1, kLargestScale, scale)) return "";
  return Format(Tr("'%s' is not a whole number from 1 to 16"), text.c_str());
}

std::string CheckHeap(const std::string& text) {
  int kib = 0;
  if (ParseWholeNumber(text, 1, kLargestHeapKib, kib)) return "";
  return Format(Tr("'%s' is not a number of KiB from 1 to 640"), text.c_str());
}

std::string CheckDescriptor(const std::string& text) {
  int fd = 0;
  if (!ParseWholeNumber(text, 0, 1 << 20, fd)) {
    return Format(Tr("'%s' is not a file descriptor: give a whole number"), text.c_str());
  }
  if (fcntl(fd, F_GETFD) < 0) return Format(Tr("file descriptor %d is not open"), fd);
  return "";
}

std::string CheckAdapter(const std::string& text) {
  if (text == "vga" || text == "ega") return "";
  return Format(Tr("'%s' is not an adapter: give vga or ega"), text.c_str());
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine,
                      std::ostream& out, std::ostream& err, int& exitStatus) {
  commandLine = CommandLine{};
  std::string speed = "1";
  std::string scale;
  std::string heap = std::to_string(kDefaultHeapBytes / 1024);
  std::string adapter = "vga";

  CLI::App app(Tr("Reads an issue of the disk magazine 'Velmira' on an emulated VGA PC, in a "
                  "window\nor headless under a script."),
               "velmira");
  app.footer(Footer());
  // An option given twice counts as its last value, as in most commands.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_version_flag("--version", "velmira " VELMIRA_VERSION, Tr("Show the version and exit"));
  app.add_option("--speed", speed,
                 Tr("Emulated machine speed, a factor of the standard machine, or max"))
      ->type_name("X")
      ->default_str("1")
      ->check(CheckSpeed);
  CLI::Option* speedOption = app.get_option("--speed");
  CLI::Option* fullscreen = app.add_flag("--fullscreen,!--no-fullscreen",
                                         commandLine.window.fullscreen, Tr("Start in fullscreen"));
  CLI::Option* scaleOption =
      app.add_option("--scale", scale,
                     // xgettext:no-c-format
                     Tr("Window size: N x 320 wide (default: fits in 90% of the screen)"))
          ->type_name("N")
          ->check(CheckScale);
  CLI::Option* squarePixels =
      app.add_flag("--square-pixels,!--no-square-pixels", commandLine.window.squarePixels,
                   Tr("Show 320 x 200 with square pixels instead of 4:3"));
  CLI::Option* fourByThreeCapture =
      app.add_flag("--record-4x3,!--no-record-4x3", commandLine.window.fourByThreeCapture,
                   Tr("Captures (F11) in 4:3, 640 x 480, instead of 320 x 200"));
  CLI::Option* captureFolder = app.add_option("--capture-folder", commandLine.window.captureFolder,
                                              Tr("Where F12 and F11 save (default: see below)"))
                                   ->type_name("DIR");
  app.add_option("--config", commandLine.configFile,
                 Tr("The window's settings file (default: see below)"))
      ->type_name("FILE");
  app.add_option("--heap", heap,
                 Tr("Free heap of the emulated machine: below 16 the magazine cannot start, "
                    "below 32 some pictures are missing"))
      ->type_name("KIB")
      ->default_str(heap)
      ->check(CheckHeap);
  app.add_option("--adapter", adapter,
                 Tr("The display adapter the BIOS reports (ega: no VGA found)"))
      ->type_name("vga|ega")
      ->default_str("vga")
      ->check(CheckAdapter);
  app.add_flag("--exit-at-once", commandLine.window.exitAtOnce,
               Tr("Close the window as the program ends, no text screen"));
  app.add_flag("--fresh", commandLine.window.fresh,
               Tr("Start at the beginning, not where the last reading of the issue left off"));
  CLI::Option* follow =
      app.add_option("--follow", commandLine.window.followFd,
                     Tr("Follow a preview's new builds on file descriptor FD (velmira-issue "
                        "preview gives it)"))
          ->type_name("FD")
          ->check(CheckDescriptor);
  app.add_option_function<std::string>(
         "--at", [&commandLine](const std::string& place) { commandLine.at = place; },
         Tr("Open the issue at PLACE: a menu or an article's page (see below)"))
      ->type_name("PLACE");
  app.add_flag("--headless", commandLine.headless, Tr("No window (implied by --script)"));
  CLI::Option* scriptOption = app.add_option("--script", commandLine.scriptFile,
                                             Tr("Run the script in FILE (- for standard input)"))
                                  ->type_name("FILE");
  app.add_option("ISSUE_DIR", commandLine.issueFolder,
                 Tr("The folder with file001.dat, file002.dat and the nine .vel files"));

  host::TranslateHelp(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    exitStatus = 0;
    return false;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << "\n";
    exitStatus = 0;
    return false;
  } catch (const CLI::ParseError& error) {
    err << "velmira: "
        << Format(Tr("%s (see velmira --help)"), host::DescribeParseError(error).c_str()) << "\n";
    exitStatus = kExitBadCommandLine;
    return false;
  }

  int kib = 0;
  ParseWholeNumber(heap, 1, kLargestHeapKib, kib);
  commandLine.machine.heapBytes = static_cast<uint32_t>(kib) * 1024;
  if (commandLine.machine.heapBytes < HeapShowingEveryImage()) {
    const std::string warning =
        Format(Tr("warning: --heap %d is too small to show every picture; %u is the smallest "
                  "that shows them all"),
               kib, HeapShowingEveryImage() / 1024);
    err << "velmira: " << warning << "\n";
    commandLine.warnings.push_back(warning);
  }
  GivenOptions& given = commandLine.given;
  given.speed = speedOption->count() > 0;
  given.fullscreen = fullscreen->count() > 0;
  given.scale = scaleOption->count() > 0;
  given.squarePixels = squarePixels->count() > 0;
  given.fourByThreeCapture = fourByThreeCapture->count() > 0;
  given.captureFolder = captureFolder->count() > 0;
  ParseSpeed(speed, commandLine.machine.speed, commandLine.window.unpaced);
  if (!scale.empty()) ParseWholeNumber(scale, 1, kLargestScale, commandLine.window.scale);
  commandLine.machine.adapter = adapter == "ega" ? Adapter::Ega : Adapter::Vga;
  // An empty FILE (a variable that was never set) would otherwise open a
  // window instead of running a script.
  if (scriptOption->count() > 0 && commandLine.scriptFile.empty()) {
    err << "velmira: --script: " << Tr("needs a FILE, or - for standard input")
        << " (see velmira --help)\n";
    exitStatus = kExitBadCommandLine;
    return false;
  }
  if (!commandLine.scriptFile.empty()) commandLine.headless = true;
  if (follow->count() > 0 && commandLine.headless) {
    err << "velmira: --follow: "
        << Tr("a preview runs in the window, not with --headless or --script")
        << " (see velmira --help)\n";
    exitStatus = kExitBadCommandLine;
    return false;
  }
  return true;
}

}  // namespace velmira::app
