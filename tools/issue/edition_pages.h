// The edition's pages and style sheet, rendered from a template set (the
// tool's own, or an archive's given with --templates), and its structure as
// JSON. A template set is a folder: templates.ini names its format version,
// and a mustache template a file (layout.html, index.html, menu.html,
// article.html, screen.html, contents.html, edition.css).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/issue/edition_walk.h"

namespace velmira::tools {

// The template format this tool renders.
inline constexpr int kEditionTemplateFormat = 1;

struct EditionTemplates {
  std::filesystem::path folder;
  std::map<std::string, std::string> texts;  // by file name
};

// The tool's own template set: beside it in the build tree, or installed
// under share/velmira. False when there is none.
bool FindEditionTemplates(const std::filesystem::path& programFolder,
                          std::filesystem::path& folder);

// Reads the set in folder; false with an error naming the file: a missing
// template, a format version this tool does not know, a template that does
// not parse.
bool ReadEditionTemplates(const std::filesystem::path& folder, EditionTemplates& templates,
                          std::string& error);

struct EditionFile {
  std::string name;  // in the edition's folder
  std::string text;
};

// Takes each rendered file as it is made; false with an error ends the
// rendering.
using EditionFileSink = std::function<bool(const EditionFile& file, std::string& error)>;

// An http(s) address of a site, to stand before the paths of its pages in
// links (a base): a site named after the scheme, no blank, quote, angle
// bracket, backslash, ? or #. False with why.
bool CheckSiteAddress(std::string_view base, std::string& why);

// The HTML pages (index.html first) and edition.css, each given to put as
// soon as it is rendered, so that no more than one is held; false with put's
// error, or with an error naming the template and the field when a
// template asks for a field its page does not have. webUrl: the issue's
// live web page, linked from each page; base: the edition's own address
// (http(s)://…/), for each page's canonical link and Open Graph card. Either
// may be empty.
bool RenderEditionPages(const Edition& edition, const EditionTemplates& templates,
                        const std::string& webUrl, const std::string& base,
                        const EditionFileSink& put, std::string& error);

// Takes each part of a file as it is made; false with an error ends it.
using EditionTextSink = std::function<bool(const std::string& part, std::string& error)>;

// edition.json: the name and farewell, its menus with their entries
// and its articles with their pages, given to put an article at a time so
// that no more than one article's JSON is held; false with put's error.
bool PutEditionJson(const Edition& edition, const EditionTextSink& put, std::string& error);
// The same, whole.
std::string EditionJson(const Edition& edition);

inline constexpr const char* kEditionStyle = "edition.css";
inline constexpr const char* kEditionJson = "edition.json";
inline constexpr const char* kEditionContactSheet = "contact.png";

}  // namespace velmira::tools
