/*
 * Collects the marked examples of a document, in Markdown or manual page form as its extension
 * decides. markedExamples reads all the lines, asks markedName whether each is a mark, and gathers
 * the block after it, passing manual page lines through manPageText. A faulty block is still
 * returned, with its problem in words, so that the caller can report it.
 */
#include "docs/marked_examples.h"

#include <fstream>
#include <string_view>

namespace morvantic::docs {

namespace {

// Writes one to three bytes, enough up to U+FFFF: U+00D7 becomes C3 97 and U+2550 becomes E2 95
// 90.
std::string utf8Of(char32_t character) {
  std::string out;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

// Splits at LF alone, so a CR would stay on its line and keep a closing fence from matching.
std::vector<std::string> linesOf(const std::filesystem::path& document) {
  std::ifstream in(document, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The name after the mark's words, or empty when the line is no mark.
std::string markedName(std::string_view line, std::string_view opening, std::string_view closing) {
  if (line.substr(0, opening.size()) != opening) return {};
  line.remove_prefix(opening.size());
  // The length is compared first because the unsigned subtraction would wrap on a shorter line and
  // make substr throw.
  if (line.size() < closing.size() || line.substr(line.size() - closing.size()) != closing)
    return {};
  line.remove_suffix(closing.size());
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

std::string manPageText(const std::string& line) {
  static const struct {
    std::string_view escape, text;
  } kEscapes[] = {{"\\-", "-"},   {"\\e", "\\"},   {"\\&", ""},
                  {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(mu", "\u00d7"}};
  std::string text;
  // Resolved text is never scanned again, so the backslash from \e cannot start a new escape:
  // \e\-r gives \-r.
  for (std::size_t at = 0; at < line.size();) {
    bool resolved = false;
    for (const auto& e : kEscapes)
      if (line.compare(at, e.escape.size(), e.escape) == 0) {
        text += e.text;
        at += e.escape.size();
        resolved = true;
        break;
      }
    if (!resolved && line.compare(at, 3, "\\[u") == 0) {
      const std::size_t end = line.find(']', at);
      if (end != std::string::npos) {
        // For \[u2550] at position 0 the bracket is at 7, so the digits are the 4 characters from
        // 3.
        text += utf8Of(
            static_cast<char32_t>(std::stoul(line.substr(at + 3, end - at - 3), nullptr, 16)));
        at = end + 1;
        resolved = true;
      }
    }
    if (!resolved) text += line[at++];
  }
  return text;
}

std::vector<MarkedExample> markedExamples(const std::filesystem::path& document) {
  const bool manPage = document.extension() == ".1";
  const std::vector<std::string> lines = linesOf(document);
  std::vector<MarkedExample> examples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string name = manPage ? markedName(lines[i], ".\\\" checked: ", "")
                                     : markedName(lines[i], "<!-- checked: ", " -->");
    if (name.empty()) continue;
    MarkedExample example{document.filename().string(), static_cast<int>(i) + 1, name, {}, {}};
    const std::string_view opening = manPage ? ".EX" : "```";
    const std::string_view closing = manPage ? ".EE" : "```";
    // Only the start is compared, so a fence may name a language; the closing line must match
    // exactly.
    if (i + 1 >= lines.size() || lines[i + 1].rfind(opening, 0) != 0) {
      example.problem = "the mark is not followed by " + std::string(opening);
    } else {
      std::size_t j = i + 2;
      for (; j < lines.size() && lines[j] != closing; ++j)
        example.lines.push_back(manPage ? manPageText(lines[j]) : lines[j]);
      if (j == lines.size()) example.problem = "the block has no closing " + std::string(closing);
      // Goes on after the closing line, so a mark quoted inside a block is not taken for another
      // example.
      i = j;
    }
    examples.push_back(std::move(example));
  }
  return examples;
}

}  // namespace morvantic::docs
