#include "app/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/text/format.h"
#include "host/text/translation.h"

namespace velmira::app {

using namespace velmira::platform;
using namespace velmira::formats;
using namespace velmira::window;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The line without a comment that follows its value: a '#' after a blank
// ("scale = 3   # 1 to 16"); one inside a word is the word's own.
std::string WithoutTrailingComment(const std::string& line) {
  for (size_t at = 1; at < line.size(); ++at) {
    if (line[at] == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
      return Trimmed(line.substr(0, at));
    }
  }
  return line;
}

bool ReadWholeText(const std::string& path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream read;
  read << file.rdbuf();
  text = read.str();
  return true;
}

bool ParseYesNo(const std::string& text, bool& value) {
  if (text == "yes" || text == "true" || text == "on" || text == "1") {
    value = true;
    return true;
  }
  if (text == "no" || text == "false" || text == "off" || text == "0") {
    value = false;
    return true;
  }
  return false;
}

// One setting; "" when taken, else what is wrong with it.
std::string ApplySetting(const std::string& key, const std::string& value,
                         CommandLine& commandLine) {
  WindowOptions& window = commandLine.window;
  const GivenOptions& given = commandLine.given;
  if (key == "scale") {
    int scale = 0;
    if (value != "auto" && !ParseScale(value, scale)) {
      return host::Format(host::Tr("scale '%s' is not a whole number from 1 to 16, or auto"),
                          value.c_str());
    }
    if (!given.scale) window.scale = scale;
    return "";
  }
  if (key == "fullscreen" || key == "square-pixels" || key == "record-4x3") {
    bool on = false;
    if (!ParseYesNo(value, on)) {
      return host::Format(host::Tr("%s '%s' is not yes or no"), key.c_str(), value.c_str());
    }
    if (key == "fullscreen" && !given.fullscreen) window.fullscreen = on;
    if (key == "square-pixels" && !given.squarePixels) window.squarePixels = on;
    if (key == "record-4x3" && !given.fourByThreeCapture) window.fourByThreeCapture = on;
    return "";
  }
  if (key == "speed") {
    double factor = 1;
    bool unpaced = false;
    if (!ParseSpeed(value, factor, unpaced)) {
      return host::Format(host::Tr("speed '%s' is not a factor from 0.01 to 100, or max"),
                          value.c_str());
    }
    if (!given.speed) {
      commandLine.machine.speed = factor;
      window.unpaced = unpaced;
    }
    return "";
  }
  if (key == "capture-folder") {
    if (value.empty()) return host::Tr("capture-folder is empty: give a folder");
    if (!given.captureFolder) window.captureFolder = WithHome(value);
    return "";
  }
  return host::Format(host::Tr("'%s' is not a setting (scale, fullscreen, square-pixels, "
                               "record-4x3, speed, capture-folder)"),
                      key.c_str());
}

// The config folder of the XDG rule: $XDG_CONFIG_HOME when absolute, else
// ~/.config; empty when neither is known.
std::string ConfigFolder() {
  const std::string folder = Environment("XDG_CONFIG_HOME");
  if (!folder.empty() && folder[0] == '/') return folder;
  const std::string home = Environment("HOME");
  return home.empty() ? "" : home + "/.config";
}

// The pictures folder that user-dirs.dirs names (XDG_PICTURES_DIR="$HOME/Obrazy"
// on a Polish desktop); empty when it names none.
std::string PicturesFolderOfUserDirs() {
  const std::string config = ConfigFolder();
  if (config.empty()) return "";
  std::string text;
  if (!ReadWholeText(config + "/user-dirs.dirs", text)) return "";
  const std::string key = "XDG_PICTURES_DIR=\"";
  size_t at = text.find("\n" + key);
  if (text.rfind(key, 0) == 0) {
    at = 0;
  } else if (at != std::string::npos) {
    ++at;
  } else {
    return "";
  }
  const size_t start = at + key.size();
  const size_t end = text.find('"', start);
  if (end == std::string::npos) return "";
  std::string folder = text.substr(start, end - start);
  if (folder.rfind("$HOME", 0) == 0) folder = Environment("HOME") + folder.substr(5);
  return folder;
}

}  // namespace

std::string WithHome(const std::string& path) {
  const std::string home = Environment("HOME");
  if (home.empty()) return path;
  if (path == "~") return home;
  if (path.rfind("~/", 0) == 0) return home + path.substr(1);
  return path;
}

std::string DefaultSettingsPath() {
  // The XDG rule: a relative XDG_CONFIG_HOME is to be ignored.
  const std::string folder = ConfigFolder();
  return folder.empty() ? "" : folder + "/velmira/velmira.conf";
}

void ApplySettings(const std::string& text, const std::string& name, CommandLine& commandLine,
                   std::vector<std::string>& warnings) {
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = WithoutTrailingComment(Trimmed(text.substr(start, end - start)));
    start = end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::string at = name + ":" + std::to_string(number) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      warnings.push_back(at + host::Tr("not 'key = value'; the line is left out"));
      continue;
    }
    const std::string problem = ApplySetting(Trimmed(line.substr(0, equals)),
                                             Trimmed(line.substr(equals + 1)), commandLine);
    if (!problem.empty()) {
      warnings.push_back(at + host::Format(host::Tr("%s; the default is used"), problem.c_str()));
    }
  }
}

std::string DefaultCaptureFolder(bool fromTerminal) {
  if (fromTerminal) return "";
  std::string pictures = Environment("XDG_PICTURES_DIR");
  if (pictures.empty()) pictures = PicturesFolderOfUserDirs();
  if (pictures.empty()) {
    const std::string home = Environment("HOME");
    if (home.empty()) return "";
    pictures = home + "/Pictures";
  }
  return (std::filesystem::path(WithHome(pictures)) / "Velmira").string();
}

}  // namespace velmira::app
