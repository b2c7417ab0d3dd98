// Whether a folder holds a complete, well-formed issue.
#pragma once

#include <string>
#include <vector>

// The two picture files, then the nine article files.
extern const char* const IssueFileNames[11];

// One message per problem, each naming its file ("DIR/now.vel: missing");
// empty when the issue is complete and well-formed. Names are matched
// without regard to case, as on a DOS disk.
std::vector<std::string> IssueProblems(const std::string& folder);
