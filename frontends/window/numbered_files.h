// Names for the files the window saves in its capture folder (the current
// folder unless the settings or the launch choose another):
// velmira-NNNN plus a suffix, numbered from 0001.
#pragma once

#include <initializer_list>
#include <string>

namespace velmira::window {

constexpr int kMostNumberedFiles = 9999;

// "velmira-0007" + suffix, for number 7.
std::string NumberedName(int number, const char* suffix);
// name in folder; name itself when folder is empty (the current folder).
std::string InFolder(const std::string& folder, const std::string& name);
// The first number from 1 for which no file of any of the suffixes exists in
// folder, so that saving them overwrites nothing; 0 when all 9999 are taken.
int FirstFreeNumber(const std::string& folder, std::initializer_list<const char*> suffixes);
// Makes folder (and the folders above it) when it is not there; false with
// the reason in error.
bool MakeFolder(const std::string& folder, std::string& error);
// The folder as a person looks for it: the current folder's full path when
// folder is empty.
std::string ShownFolder(const std::string& folder);

}  // namespace velmira::window
