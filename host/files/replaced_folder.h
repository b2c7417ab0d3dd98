// A folder written whole (an issue built, an edition): its files go into a
// new folder beside it, ".NAME.new-XXXXXX", which takes its place once
// complete, so a failure or a stop signal leaves the earlier folder as it
// was and nothing half-made beside it.
#pragma once

#include <filesystem>
#include <string>

namespace velmira::host {

// The folder that given names once its links are followed (it may not
// exist yet); false with why when a link cannot be followed.
bool FollowFolderLinks(const std::filesystem::path& given, std::filesystem::path& folder,
                       std::string& why);

// Makes the new folder beside folder, with the mode the umask gives a new
// folder (not mkdtemp's private one); a stop signal removes it until it is
// put in place or abandoned. False with why.
bool MakeFolderBeside(const std::filesystem::path& folder, std::filesystem::path& made,
                      std::string& why);

// Puts made in folder's place, in one step where the system can exchange
// two names; the earlier folder goes whole, its folders' files removed from
// up to threads threads at once (a tree of many thousand files goes faster).
// False with why, both left as they were.
bool PutFolderInPlace(const std::filesystem::path& made, const std::filesystem::path& folder,
                      std::string& why, int threads = 1);

// Removes a new folder that will not be put in place.
void AbandonFolder(const std::filesystem::path& made);

// Removes the new folders not yet put in place. Safe to call from a signal
// handler.
void RemoveNewFolders();

}  // namespace velmira::host
