// The settings the window keeps from one run to the next: velmira/velmira.conf
// in the XDG config folder (or the file --config names), "key = value" a
// line, # starting a comment. The command line wins over them; headless runs
// never read them.
//
//   scale = 3              (1 to 16, or auto: the largest that fits)
//   fullscreen = yes       (yes or no; so are the next two)
//   square-pixels = no
//   record-4x3 = no
//   speed = 1              (0.01 to 100, or max)
//   capture-folder = ~/Pictures/velmira
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"

namespace velmira::app {

// $XDG_CONFIG_HOME/velmira/velmira.conf, else ~/.config/velmira/velmira.conf;
// empty when neither folder is known.
std::string DefaultSettingsPath();

// Sets in commandLine what text (the settings file name) sets and the command
// line left alone. A bad line is named in warnings, "FILE:N: what is wrong",
// and the setting keeps its default.
void ApplySettings(const std::string& text, const std::string& name, CommandLine& commandLine,
                   std::vector<std::string>& warnings);

// Where F12 and F11 save when no setting or option says: from a terminal the
// current folder (empty); from a menu, where nobody sees the current folder,
// Velmira in the pictures folder ($XDG_PICTURES_DIR, else the one
// user-dirs.dirs in the config folder names, else ~/Pictures).
std::string DefaultCaptureFolder(bool fromTerminal);

// path with a leading ~/ as the home folder.
std::string WithHome(const std::string& path);

}  // namespace velmira::app
