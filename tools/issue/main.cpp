// velmira-issue's command line: new (sample_sources.h), build
// (issue_build.h), edition (edition.h) and preview (preview.h).
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <thread>

#include "formats/opened_issue.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "platform/file_formats.h"
#include "tools/issue/edition.h"
#include "tools/issue/edition_pages.h"
#include "tools/issue/issue_build.h"
#include "tools/issue/output_folder.h"
#include "tools/issue/preview.h"
#include "tools/issue/sample_sources.h"
#include "tools/issue/shelf.h"
#include "tools/lib/sheet_map.h"
#include "tools/lib/tool_status.h"

using namespace velmira::platform;
using namespace velmira::screen;
using namespace velmira::shell;
using namespace velmira::host;
using namespace velmira::formats;
using namespace velmira::tools;

namespace fs = std::filesystem;

namespace {

constexpr int kIssueBadUsage = 64;
const char* Description() {
  return Tr(
      "Makes the sources of an issue and builds them into an issue folder.\n"
      "\n"
      "new DIR: a source folder, made from the sample issue that comes with the\n"
      "program (DIR must be new or empty):\n"
      "  art/file001.png, art/file002.png  the two pictures, indexed PNG in the\n"
      "      default palette (velmira-pic to-png);\n"
      "  articles/mk2.txt ... articles/now.txt  the nine articles as UTF-8 text\n"
      "      (velmira-article to-txt);\n"
      "  issue.ini  the sample issue's name, farewell, article titles and menu\n"
      "      names, to edit;\n"
      "  maps/  the maps of both pictures, their blank templates and\n"
      "      picture-map.md (velmira-pic map).\n"
      "\n"
      "build SRC [OUT]: builds the sources of SRC into the issue folder OUT\n"
      "(default SRC/issue): the pictures and articles into file001.dat,\n"
      "file002.dat and the nine .vel files, converting only what changed since the\n"
      "last build (by content); issue.ini copied; index.json, the issue's file\n"
      "names for the web page. Then checks the folder as velmira-check does and\n"
      "prints one summary: the files made, the warnings by file. The build is made\n"
      "in a new folder beside OUT that then takes OUT's place, so a failed or\n"
      "stopped build leaves an earlier OUT as it was. OUT must be new, empty or an\n"
      "earlier build (known by its record, .velmira-issue-build) holding no file the\n"
      "build did not write; never the current folder, nor a folder that holds SRC.\n"
      "A link as OUT is followed: its target is replaced.\n"
      "The articles are read as velmira-article to-vel reads them; with text = flow\n"
      "in issue.ini, as to-vel --flow (paragraphs joined and filled). The pictures\n"
      "are checked as velmira-pic to-pic checks them (transparent pixels, pixels\n"
      "outside every rectangle, drawings that run from one rectangle into another).\n"
      "\n"
      "edition ISSUE_DIR OUT [--web URL] [--base URL] [--templates DIR]: the issue\n"
      "as a static web site in OUT (new, empty or an earlier edition), which works\n"
      "from the disk and from any web server: index.html (the main menu's picture\n"
      "with its entries as links, the title wave, a list of everything), a page per\n"
      "section menu and per article (each page's picture and its text), contact.png\n"
      "(every screen), edition.json (the structure) and its record of the files it\n"
      "wrote (.velmira-issue-edition); OUT is replaced by the same rules as build's\n"
      "OUT. The pictures are velmira's own, run headless. A source folder is built\n"
      "first (as build SRC does). --web URL adds a link to the issue's live web\n"
      "page to every page; an article's page links to the reader at that page\n"
      "(URL with at=STEM:PAGE added in place of an at= in it, an ?issue= in it\n"
      "kept). --base URL, the http(s) address the edition is served at, gives\n"
      "every page a canonical link and an Open Graph and Twitter card with its\n"
      "picture. --templates DIR renders the pages and the style sheet from the\n"
      "template set in DIR (mustache; a copy of the tool's own set,\n"
      "share/velmira/edition-templates, to restyle): its templates.ini names its\n"
      "format (1), and a field a page does not have is an error naming the\n"
      "template and the field.\n"
      "\n"
      "shelf SHELF_DIR OUT [-j N] [--prebuilt] [--page DIR] [--templates DIR]: many\n"
      "issues as one static site in OUT (new, empty or an earlier shelf). SHELF_DIR\n"
      "holds issue folders (built or sources, each with its issue.ini) and an optional\n"
      "shelf.ini (name, description, base = the site's http(s) address, language =\n"
      "pl or en for the shelf's own words). OUT holds index.html (the issues newest\n"
      "first by the date = of each issue.ini, else by name, each with its main\n"
      "menu, date and articles; an issue that cannot be built is listed with its\n"
      "problems), search.html (a search of every issue's text in the browser: case\n"
      "and Polish diacritics folded, word forms taken to their stems through\n"
      "hunspell-pl as the shelf is built), issues/NAME/ (each issue's edition,\n"
      "made by velmira-issue edition in a process of its own, -j N at once, default\n"
      "the cores; and its files for the reader), reader/ (one copy of the web page,\n"
      "from --page DIR or the one installed), search/ (the index in parts),\n"
      "shelf.json, robots.txt and, with base =, sitemap.xml, feed.xml (Atom),\n"
      "canonical links and Open Graph. A rebuild makes again only the issues that\n"
      "changed and writes only the files that differ; the same shelf gives the same\n"
      "bytes on every run. --prebuilt: each issue folder holds its edition in\n"
      "edition/, made elsewhere (velmira-issue edition NAME NAME/edition).\n"
      "--templates DIR renders the shelf's pages and style sheet from the template\n"
      "set in DIR (a copy of the tool's own, share/velmira/shelf-templates): its\n"
      "templates.ini names its format (1), and a field a page does not have is an\n"
      "error naming the template and the field; its folder edition/, when it has\n"
      "one, is the template set of every edition (as edition --templates).\n"
      "\n"
      "preview SRC [--poll] [-- VELMIRA_OPTIONS]: builds SRC into a folder of its\n"
      "own ($TMPDIR, removed at the end) and opens velmira's window on it (with\n"
      "--follow), then watches SRC: each save rebuilds what changed and the\n"
      "window starts again at the screen and page it was on (an article that\n"
      "shrank at its last page), by the fewest keys that lead there at full\n"
      "speed; a build that fails keeps the last good issue on screen with its\n"
      "problems over the picture (and on stderr) until a save that builds. --poll\n"
      "looks every 250 ms instead of asking inotify. Closing the window ends the\n"
      "preview with velmira's status.\n"
      "\n"
      "Exit status: 0 built (warnings allowed), 1 errors (each named with its file\n"
      "and line on stderr; nothing is replaced), 64 bad usage.");
}

// ---- The tool's own files

fs::path ProgramFolder(const char* argv0) {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) program = fs::absolute(argv0 ? argv0 : "", error);
  return program.parent_path();
}

// The sample issue, for a build to compare the pictures with; empty when
// there is none.
fs::path SampleIssue(const char* argv0) {
  fs::path sample;
  if (!FindSampleIssue(ProgramFolder(argv0), sample)) sample.clear();
  return sample;
}

// ---- preview

int Preview(PreviewRequest request, const char* argv0) {
  request.source = FolderPath(request.source.string());
  // velmira beside the tool, else the one on PATH.
  if (!FindVelmira(ProgramFolder(argv0), request.velmira)) request.velmira = "velmira";
  const fs::path sample = SampleIssue(argv0);
  return RunPreview(request,
                    [&request, &sample](const fs::path& out, std::vector<std::string>& errors) {
                      IssueBuild build(request.source, out, sample);
                      const bool built = build.Run() == kToolOk;
                      errors = build.Errors();
                      return built;
                    });
}

// ---- edition

int MakeEditionOf(const std::string& issue, const std::string& site, const std::string& web,
                  const std::string& base, const std::string& templates, const char* argv0) {
  EditionRequest request{FolderPath(issue), FolderPath(site), {}, web, base, templates};
  std::string error;
  if ((!web.empty() && !CheckWebUrl(web, error)) ||
      (!base.empty() && !CheckEditionBase(request.base, error))) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kIssueBadUsage;
  }
  if (templates.empty() && !FindEditionTemplates(ProgramFolder(argv0), request.templates)) {
    std::cerr << "velmira-issue: "
              << Tr("no edition templates found next to the program (its edition-templates/ or "
                    "share/velmira/edition-templates); give a template set with --templates")
              << "\n";
    return kToolBadInput;
  }
  if (!FindVelmira(ProgramFolder(argv0), request.velmira)) {
    std::cerr << "velmira-issue: "
              << Tr("no velmira found next to the program (in its folder, or the build tree's "
                    "app/); the edition's pictures are velmira's own")
              << "\n";
    return kToolBadInput;
  }
  std::error_code failure;
  if (!fs::is_directory(request.issue, failure)) {
    std::cerr << "velmira-issue: " << request.issue.string() << ": "
              << (fs::exists(request.issue, failure) ? Tr("is a file, not a folder")
                                                     : Tr("no such folder"))
              << "\n";
    return kToolBadInput;
  }
  // Refused before a source folder is built, as the edition would refuse it.
  OutputFolder out;
  if (!CheckOutputFolder(request.out, {request.issue}, Tr("the issue"), out, error)) {
    std::cerr << "velmira-issue: " << error << "\n";
    return kToolBadInput;
  }
  // A source folder (pictures as PNG, articles as text) is built first.
  if (!fs::exists(request.issue / kIssueFileNames[0], failure) &&
      fs::is_directory(request.issue / "articles", failure)) {
    const fs::path built = request.issue == "." ? fs::path("issue") : request.issue / "issue";
    const int built_status = IssueBuild(request.issue, built, SampleIssue(argv0)).Run();
    if (built_status != kToolOk) return built_status;
    request.issue = built;
  }
  const OpenedIssue opened = OpenIssue(request.issue.string());
  const std::vector<std::string>& problems = opened.check.problems;
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    std::cerr << "velmira-issue: "
              << Format(Tr("%s is not an issue velmira can show whole; no edition made"),
                        request.issue.c_str())
              << "\n";
    return kToolBadInput;
  }
  request.words = opened.ini.words;
  return MakeEdition(request);
}

// ---- shelf

int Shelf(ShelfRequest request, const std::string& shelf, const std::string& out,
          const std::string& page, const char* argv0) {
  request.shelf = FolderPath(shelf);
  request.out = FolderPath(out);
  const fs::path programFolder = ProgramFolder(argv0);
  request.tool = programFolder / "velmira-issue";
  std::error_code failure;
  if (!fs::is_directory(request.shelf, failure)) {
    std::cerr << "velmira-issue: " << request.shelf.string() << ": "
              << (fs::exists(request.shelf, failure) ? Tr("is a file, not a folder")
                                                     : Tr("no such folder"))
              << "\n";
    return kToolBadInput;
  }
  if (!page.empty()) {
    request.page = FolderPath(page);
    if (!fs::is_regular_file(request.page / "index.html", failure) ||
        !fs::is_regular_file(request.page / "velmira.wasm", failure)) {
      std::cerr << "velmira-issue: --page: "
                << Format(Tr("%s is not the web page's folder (no index.html and velmira.wasm)"),
                          request.page.c_str())
                << "\n";
      return kIssueBadUsage;
    }
  } else {
    request.page = FindWebPage(programFolder);
    if (request.page.empty()) {
      std::cerr << "velmira-issue: "
                << Tr("no web page found (give --page DIR); the shelf has no reader") << "\n";
    }
  }
  return MakeShelf(request);
}

}  // namespace

int main(int argc, char** argv) {
  velmira::host::StartTranslations();
  CLI::App app(Description(), "velmira-issue");
  app.require_subcommand(1, 1);
  std::string dir;
  std::string source;
  std::string out;
  CLI::App* make = app.add_subcommand("new", Tr("a source folder from the sample issue"));
  make->add_option("DIR", dir, Tr("the source folder to make (new or empty)"))->required();
  CLI::App* build =
      app.add_subcommand("build", Tr("the sources built into a checked issue folder"));
  build->add_option("SRC", source, Tr("the source folder"))->required();
  build->add_option("OUT", out, Tr("the issue folder to make or replace (default SRC/issue)"));
  std::string issue;
  std::string site;
  std::string web;
  CLI::App* edition = app.add_subcommand("edition", Tr("the issue as a static web site"));
  edition->add_option("ISSUE_DIR", issue, Tr("an issue folder, or a source folder to build first"))
      ->required();
  edition->add_option("OUT", site, Tr("the folder of the site (new, empty or an earlier edition)"))
      ->required();
  edition->add_option("--web", web, Tr("the address of the issue's live web page"))
      ->type_name("URL");
  std::string base;
  edition
      ->add_option("--base", base,
                   Tr("the address the edition is served at: canonical links and Open Graph "
                      "cards on its pages"))
      ->type_name("URL");
  std::string templates;
  edition
      ->add_option("--templates", templates,
                   Tr("a template set for the pages and style sheet, in place of the tool's own"))
      ->type_name("DIR");
  PreviewRequest preview;
  std::string previewSource;
  CLI::App* previewing = app.add_subcommand(
      "preview", Tr("the reader's window following the sources as they are saved"));
  previewing->add_option("SRC", previewSource, Tr("the source folder"))->required();
  previewing->add_flag("--poll", preview.poll,
                       Tr("look for changes every 250 ms instead of asking the system (inotify)"));
  previewing->add_option("VELMIRA_OPTIONS", preview.velmiraOptions,
                         Tr("after --: options for velmira's window, such as --scale 2"));
  ShelfRequest shelf;
  std::string shelfDir;
  std::string shelfOut;
  std::string webPage;
  std::string shelfTemplates;
  shelf.jobs = std::max(1u, std::thread::hardware_concurrency());
  CLI::App* shelving =
      app.add_subcommand("shelf", Tr("many issues as one static site, with search"));
  shelving->add_option("SHELF_DIR", shelfDir, Tr("the folder of the issue folders (and shelf.ini)"))
      ->required();
  shelving
      ->add_option("OUT", shelfOut, Tr("the folder of the site (new, empty or an earlier shelf)"))
      ->required();
  shelving->add_option("-j,--jobs", shelf.jobs, Tr("editions made at once (default: the cores)"))
      ->check(CLI::Range(1, 1024));
  shelving->add_flag("--prebuilt", shelf.prebuilt,
                     Tr("each issue folder holds its edition in edition/, made elsewhere"));
  shelving
      ->add_option("--templates", shelfTemplates,
                   Tr("a template set for the shelf's pages and style sheet (and in its "
                      "edition/, the editions'), in place of the tool's own"))
      ->type_name("DIR");
  shelving
      ->add_option("--page", webPage,
                   Tr("the web page's folder, for the reader (default: the one installed)"))
      ->type_name("DIR");
  int status = kToolOk;
  if (!ParseToolArguments(app, argc, argv, status)) {
    return status == kToolBadUsage ? kIssueBadUsage : status;
  }
  // From the parse on a stop signal removes the new files and folders, and
  // ends velmira when it shoots an edition, as in every tool; the preview
  // catches its own.
  if (make->parsed()) return MakeSources(dir, ProgramFolder(argc > 0 ? argv[0] : nullptr));
  if (previewing->parsed()) {
    preview.source = previewSource;
    return Preview(preview, argc > 0 ? argv[0] : nullptr);
  }
  if (shelving->parsed()) {
    if (!shelfTemplates.empty()) shelf.templates = FolderPath(shelfTemplates);
    return Shelf(shelf, shelfDir, shelfOut, webPage, argc > 0 ? argv[0] : nullptr);
  }
  if (edition->parsed())
    return MakeEditionOf(issue, site, web, base, templates, argc > 0 ? argv[0] : nullptr);
  const fs::path sourceFolder = FolderPath(source);
  // Built from inside SRC, the folder is named as plainly as the reader would.
  const fs::path outFolder = !out.empty()          ? FolderPath(out)
                             : sourceFolder == "." ? fs::path("issue")
                                                   : sourceFolder / "issue";
  return IssueBuild(sourceFolder, outFolder, SampleIssue(argc > 0 ? argv[0] : nullptr)).Run();
}
