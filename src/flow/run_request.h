#pragma once

#include <string>

namespace morvantic {

// The three answers taken from the form.
struct RunRequest {
  std::string listingPath;
  std::string reportTarget;  // a file name, or LPT1 for the printer
  std::string excludeGifAnswer;
};

constexpr int kListingChannel = 1;
constexpr int kReportChannel = 3;

}  // namespace morvantic
