/*
 * Builds a whole edition in a new folder and swaps it in for the requested one only when
 * everything has succeeded. MakeEdition chains the steps with &&, so the first failure ends the
 * run and its reason travels back through the one error string. The output folder is vetted first,
 * then pages are rendered, velmira is run on a script for the pictures, and the JSON, contact
 * sheet and record follow. That record is what lets a later run recognise the folder as its own
 * and replace it.
 */
#include "tools/issue/edition.h"

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <set>
#include <sstream>

#include "formats/issue_check.h"
#include "host/files/output_file.h"
#include "host/files/replaced_folder.h"
#include "host/process/child_process.h"
#include "host/text/format.h"
#include "host/text/translation.h"
#include "tools/issue/edition_pages.h"
#include "tools/issue/edition_sheet.h"
#include "tools/issue/edition_walk.h"
#include "tools/issue/output_folder.h"
#include "tools/lib/tool_files.h"
#include "tools/lib/tool_status.h"

namespace velmira::tools {

using namespace velmira::host;
using namespace velmira::formats;

namespace fs = std::filesystem;

namespace {

// Passed to velmira as a bare name, so it resolves only because the child runs in the folder that
// holds the script.
constexpr const char* kScriptName = ".edition-script";

std::vector<uint8_t> AsBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs velmira on the script in folder (its shots land there); false with
// the reason. Its own messages go to stderr as they come.
bool RunVelmira(const fs::path& velmira, const fs::path& issue, const fs::path& folder,
                std::string& error) {
  const std::string program = velmira.string();
  ChildProcess child;
  std::string why;
  // The issue path is made absolute because the child runs in another folder, where a relative
  // path would point elsewhere.
  if (!child.Start({program, "--script", kScriptName, fs::absolute(issue).string()},
                   ChildOptions{folder, true, -1}, why)) {
    error = program + " --script: " + Tr("could not be run") + " (" + why + ")";
    return false;
  }
  const ChildEnd end = child.Wait();
  if (end.signal == 0 && end.code == 0) return true;
  // Status 127 is what a shell conventionally gives for a command it could not run, so it gets the
  // same words as a failed start. A signal is reported ahead of any exit code.
  error = program + " --script: " +
          (end.signal == 0 ? end.code == 127 ? std::string(Tr("could not be run"))
                                             : Format(Tr("ended with status %d"), end.code)
                           : Format(Tr("stopped by signal %d"), end.signal));
  return false;
}

// What an edition wrote, kept in its folder: the first line names it, each
// further line a file.
constexpr const char* kRecordName = ".velmira-issue-edition";
constexpr const char* kRecordHeading = "velmira-issue edition";

// OUT may be replaced when it is missing, empty or an earlier edition with
// nothing in it that the edition did not write.
bool MayReplace(const EditionRequest& request, OutputFolder& out, std::string& error) {
  if (!CheckOutputFolder(request.out, {request.issue}, Tr("the issue"), out, error)) return false;
  std::error_code failure;
  // is_empty gives false when it fails, so a folder that cannot be read goes on to the record
  // check instead of passing as empty.
  if (!out.exists || fs::is_empty(out.target, failure)) return true;
  std::vector<uint8_t> bytes;
  std::string unread;
  std::set<std::string> made;
  // The reason in unread is dropped: without a readable record, made stays empty and the folder is
  // refused below.
  if (ReadWholeFile((out.target / kRecordName).string(), bytes, unread)) {
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (std::getline(lines, line) && line == kRecordHeading) {
      // The record does not list itself, as WriteRecord walks the folder before writing it. Adding
      // it here also keeps made from being empty, which is how the test below tells an edition
      // from a stranger's folder.
      made.insert(kRecordName);
      while (std::getline(lines, line)) made.insert(line);
    }
  }
  if (made.empty()) {
    error = Format(Tr("%s: holds files that are no edition; give a new or empty folder, or an "
                      "earlier edition"),
                   request.out.c_str());
    return false;
  }
  const std::vector<std::string> others = FilesNotMade(out.target, made);
  if (others.empty()) return true;
  error = NotMadeError(out, others);
  return false;
}

// The record of everything in the new folder, all of it written by the edition.
bool WriteRecord(const fs::path& folder, std::string& error) {
  std::string record = std::string(kRecordHeading) + "\n";
  // With an empty set of made files, the walk that elsewhere finds strangers returns every file it
  // finds.
  for (const std::string& name : FilesNotMade(folder, {})) record += name + "\n";
  return WriteWholeFile((folder / kRecordName).string(), AsBytes(record), error);
}

bool MakeNewFolder(const fs::path& out, fs::path& folder, std::string& error) {
  std::string why;
  if (!MakeFolderBeside(out, folder, why)) {
    // A bare name such as "site" has no parent path, so the message names "." instead of nothing.
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    error = Format(Tr("%s: cannot make a folder there (%s)"), parent.c_str(), why.c_str());
    return false;
  }
  std::error_code failure;
  fs::create_directory(folder / kEditionPictures, failure);
  // The error code is tested, not the return value, since create_directory also returns false for
  // a folder that already exists.
  if (failure) {
    error = Format(Tr("%s: cannot make the folder (%s)"), (folder / kEditionPictures).c_str(),
                   failure.message().c_str());
    return false;
  }
  return true;
}

bool PutInPlace(const fs::path& folder, const fs::path& out, std::string& error) {
  std::string why;
  if (PutFolderInPlace(folder, out, why)) return true;
  error = Format(Tr("%s: cannot put the new edition in place (%s)"), out.c_str(), why.c_str());
  return false;
}

// edition.json, written an article at a time.
bool WriteJson(const fs::path& folder, const Edition& edition, std::string& error) {
  OutputFile out;
  if (!OpenOutput((folder / kEditionJson).string(), out, error)) return false;
  // Called once for the head and once for each article, so three articles make four writes and
  // only one article's JSON is held as text at a time.
  const EditionTextSink put = [&out](const std::string& part, std::string& failure) {
    return WriteOutput(out, part.data(), part.size(), failure);
  };
  if (PutEditionJson(edition, put, error)) return FinishOutput(out, error);
  AbandonOutput(out);
  return false;
}

bool WriteEdition(const EditionRequest& request, const fs::path& folder, size_t& pageCount,
                  std::string& error) {
  EditionTemplates templates;
  if (!ReadEditionTemplates(request.templates, templates, error)) return false;
  Edition edition;
  const ArticleBytes read = [&request](const std::string& name, std::vector<uint8_t>& bytes,
                                       std::string& failure) {
    return ReadWholeFile(IssueFilePath(request.issue.string(), name).string(), bytes, failure);
  };
  if (!WalkEdition(request.words, read, edition, error)) {
    return false;
  }
  // Each page is written as soon as it is rendered, and all of them before
  // velmira runs: a template's fault shows at once.
  const EditionFileSink put = [&folder, &pageCount](const EditionFile& file, std::string& failure) {
    // The stylesheet comes through the same sink but is no page. Three menus, the main one
    // included, and five articles give index.html, two menu pages and five article pages: a count
    // of 8 from 9 files.
    if (file.name != kEditionStyle) ++pageCount;
    return WriteWholeFile((folder / file.name).string(), AsBytes(file.text), failure);
  };
  if (!RenderEditionPages(edition, templates, request.webUrl, request.base, put, error) ||
      !WriteWholeFile((folder / kScriptName).string(), AsBytes(edition.script), error) ||
      !RunVelmira(request.velmira, request.issue, folder, error)) {
    return false;
  }
  std::error_code failure;
  // Removed before WriteRecord walks the folder, so that the script is not recorded as part of the
  // edition.
  fs::remove(folder / kScriptName, failure);
  // The record comes last because it lists what is on disk: a file written after it would look
  // foreign to MayReplace and block the next run.
  return WriteJson(folder, edition, error) && WriteContactSheet(folder, edition, error) &&
         WriteRecord(folder, error);
}

}  // namespace

bool FindVelmira(const fs::path& programFolder, fs::path& velmira) {
  for (const fs::path& candidate :
       {programFolder / "velmira", programFolder / ".." / ".." / "app" / "velmira"}) {
    std::error_code failure;
    // access alone would accept a folder, which can carry the execute bit too. The first candidate
    // that passes wins, and velmira is left untouched when none does.
    if (access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate, failure)) {
      velmira = candidate.lexically_normal();
      return true;
    }
  }
  return false;
}

bool CheckWebUrl(const std::string& url, std::string& error) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    error = "--web: " +
            Format(Tr("'%s' is not a web address starting with https:// or http://"), url.c_str());
    return false;
  }
  for (const char c : url) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
    // count as blanks.
    if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>' || c == 0x7F) {
      error = Joined({"--web: ", Format(Tr("'%s' holds a blank, a quote or an angle bracket; "
                                           "write them as %%XX"),
                                        url.c_str())});
      return false;
    }
  }
  return true;
}

bool CheckEditionBase(std::string& base, std::string& error) {
  std::string why;
  if (!CheckSiteAddress(base, why)) {
    error = Joined({"--base: ", why});
    return false;
  }
  // Page paths are appended directly to base, so one ending in "/mag" becomes "/mag/" and yields
  // "/mag/a.html". CheckSiteAddress has already refused ? and #, so the slash extends the path and
  // not a query.
  if (!base.ends_with('/')) base += '/';
  return true;
}

int MakeEdition(const EditionRequest& request) {
  std::string error;
  fs::path folder;
  size_t pages = 0;
  OutputFolder out;
  if (MayReplace(request, out, error) && MakeNewFolder(out.target, folder, error) &&
      WriteEdition(request, folder, pages, error) && PutInPlace(folder, out.target, error)) {
    std::cout << Format(TrPlural("%s: the edition of %s, %zu page, %s, %s",
                                 "%s: the edition of %s, %zu pages, %s, %s", pages),
                        request.out.c_str(), request.issue.c_str(), pages, kEditionContactSheet,
                        kEditionJson)
              << "\n";
    return kToolOk;
  }
  // The path is still empty when MayReplace refused, and then there is nothing to clear away.
  if (!folder.empty()) AbandonFolder(folder);
  std::cerr << "velmira-issue: " << error << "\n";
  std::cerr << "velmira-issue: "
            << Format(Tr("no edition made; %s is left as it was"), request.out.c_str()) << "\n";
  return kToolBadInput;
}

}  // namespace velmira::tools
