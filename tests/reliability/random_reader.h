// A seeded random reader: keystrokes across every menu and article of an
// issue, with a model of where each key leads, and the program's invariants
// checked at every wait for a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RandomReaderFigures {
  uint64_t keystrokes = 0;       // keystrokes put in the keyboard buffer
  uint64_t invariantChecks = 0;  // waits for a key at which every invariant was checked
  uint64_t programRuns = 0;      // runs ended through the exit entry, plus the last one
  uint64_t articlesOpened[9] = {};
  uint64_t pageTurns = 0;
  uint64_t menusOpened = 0;
  std::vector<std::string> problems;  // the first broken invariant ends the run
};

// Runs the magazine over the issue in folder until keystrokes have been put
// in, starting it again after each exit.
RandomReaderFigures RunRandomReader(const std::string& folder, uint64_t keystrokes, uint64_t seed);
