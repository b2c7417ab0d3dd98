// Names for the files the window saves in the current folder:
// velmira-NNNN plus a suffix, numbered from 0001.
#pragma once

#include <initializer_list>
#include <string>

constexpr int kMostNumberedFiles = 9999;

// "velmira-0007" + suffix, for number 7.
std::string NumberedName(int number, const char* suffix);
// The first number from 1 for which no file of any of the suffixes exists,
// so that saving them overwrites nothing; 0 when all 9999 are taken.
int FirstFreeNumber(std::initializer_list<const char*> suffixes);
