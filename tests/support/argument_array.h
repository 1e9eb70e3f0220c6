#pragma once

#include <string>
#include <vector>

namespace morvantic {

// The words as the null-ended array that exec takes (arguments or "NAME=value" settings),
// valid while the words are.
inline std::vector<char*> argumentArray(std::vector<std::string>& words) {
  std::vector<char*> array;
  array.reserve(words.size() + 1);
  for (std::string& word : words) array.push_back(word.data());
  array.push_back(nullptr);
  return array;
}

}  // namespace morvantic
