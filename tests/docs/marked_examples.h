#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvantic::docs {

// A worked example of a document, marked as one the tests check against the programs' real
// output. In Markdown the mark is the line `<!-- checked: NAME -->` just before a fenced block;
// in a manual page it is the comment `.\" checked: NAME` just before `.EX`, and the lines up to
// `.EE` are read as a reader sees them, with groff's escapes resolved. Unmarked blocks are
// not examples to check.
struct MarkedExample {
  std::string document;  // the file's name, for messages
  int line = 0;          // the line of the mark
  std::string name;
  std::vector<std::string> lines;
  std::string problem;  // what is wrong with the mark or the block, if anything
};

std::vector<MarkedExample> markedExamples(const std::filesystem::path& document);

// The text of a manual page's line as it reads: \- \e \& \(aq \(dq \(mu and \[uXXXX] resolved.
// An escape of another kind is kept as it stands, so that a check against real output fails.
std::string manPageText(const std::string& line);

}  // namespace morvantic::docs
