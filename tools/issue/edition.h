// velmira-issue edition: an issue as a static web site. Every screen of the
// magazine is shot by velmira itself, run headless as a child process, and
// laid out as pages that archives, search engines and screen readers reach:
// the menus as pictures with their entries as links, each article page as a
// picture and its text.
#pragma once

#include <filesystem>
#include <string>

#include "formats/issue_ini.h"

namespace velmira::tools {

struct EditionRequest {
  std::filesystem::path issue;  // a checked issue folder
  std::filesystem::path out;    // new, empty or an earlier edition
  std::filesystem::path velmira;
  std::string webUrl;               // may be empty
  std::string base;                 // the edition's own http(s)://…/; may be empty
  std::filesystem::path templates;  // the template set (edition_pages.h)
  // The issue's words, as velmira opens it (formats/opened_issue.h).
  formats::IssueWords words = formats::SampleIssueWords();
};

// velmira beside the tool: installed in the same folder, or in the build
// tree's app/. False when there is none.
bool FindVelmira(const std::filesystem::path& programFolder, std::filesystem::path& velmira);

// A --web URL that can stand in a link: http(s) and no blanks or quotes;
// else the reason.
bool CheckWebUrl(const std::string& url, std::string& error);
// A --base address, checked as CheckSiteAddress checks it (edition_pages.h);
// base ends in / once made the edition's folder.
bool CheckEditionBase(std::string& base, std::string& error);

// Writes the edition into request.out through a new folder beside it that
// then takes its place; the tool's exit status, messages on stderr.
int MakeEdition(const EditionRequest& request);

}  // namespace velmira::tools
