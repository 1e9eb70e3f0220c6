#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "list/listing_lines.h"
#include "list/listing_output.h"
#include "list/listing_recorder.h"

namespace morvantic::list {

// The listing as runs of one folder's rows: a run is the folder's heading, a blank line, its
// rows, its count and a blank line. A folder whose rows are interrupted (by an archive whose
// members are listed in place of its row, or by an archive's order) gets a run again when
// rows of it follow, so that nothing is held back in memory.
class HeadingRuns {
 public:
  explicit HeadingRuns(ListingOutput& out) : out_(out) {}
  HeadingRuns(const HeadingRuns&) = delete;
  HeadingRuns& operator=(const HeadingRuns&) = delete;

  // Starts a run of the folder, ending the open one; a run of the same folder goes on.
  void enter(std::string_view folderForm);
  // Writes a file row into the open run. The name must be a listedName and the size below
  // kFirstSizeTooLarge.
  void row(std::string_view name, std::int64_t size, const RowDate& date);
  // Ends the open run, if any, with its count.
  void end();

  // In a reading child: from now on the runs write nothing, and each run started, row and end
  // goes to the recorder instead, for the lister to make again on its own runs.
  void recordTo(ListingRecorder& recorder) { recorder_ = &recorder; }

  bool open() const { return open_; }
  // How many runs have been started.
  std::uint64_t started() const { return started_; }
  // The files and bytes of every run so far.
  std::uint64_t files() const { return files_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  ListingOutput& out_;
  ListingRecorder* recorder_ = nullptr;
  bool open_ = false;
  std::string form_;
  std::uint64_t runFiles_ = 0;
  std::uint64_t runBytes_ = 0;
  std::uint64_t started_ = 0;
  std::uint64_t files_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace morvantic::list
