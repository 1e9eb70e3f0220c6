#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_recorder.h"

namespace morvantic::list {

// What a reader that reads many files has used when it sends a file's result: the peak of its
// resident memory, which tells the lister how a later file grew it, and its processor time,
// where the next file's begins.
struct ReaderUse {
  std::int64_t peakKilobytes = 0;
  std::int64_t processorMicroseconds = 0;
};

// The child's side of the pipe to the lister: each call on its runs and messages becomes a
// small record, gathered and written in blocks. The block is written when it is full, at the
// end of each run, with each warning and with the result, so that the runs a reader had
// finished before it failed have reached the lister; a write that fails ends the child (the
// lister is gone). A reader that reads many files may hold their records instead (hold), so
// that the lister takes the records of several files at each wake-up: they are then written
// when the block is full, when the reader flushes (its jobs have run out, or it ends) and once
// the reader's processor time since the first result it holds reaches kLongestHeld, so that a
// held result waits for one file more at most, and the lister's wait for it stays well within
// the file's allowance.
class RecordSender final : public ListingRecorder {
 public:
  explicit RecordSender(int pipe) : pipe_(pipe) {}

  void entered(std::string_view folderForm) override;
  void rowed(std::string_view name, std::int64_t size, const RowDate& date) override;
  void ended() override;
  void warned(std::string_view what, std::string_view hostPath, std::string_view why) override;
  // The reading's own result, the last record; a reader that reads many files adds its use.
  void finished(const ArchiveResult& result, const ReaderUse& use = {});
  void flush();
  // Whether the records of the files read from now on wait with the others (see above).
  void hold(bool holding) { holding_ = holding; }
  // Whether any record waits to be written.
  bool holds() const { return !buffer_.empty(); }
  // Leaves out the next records but the result: those that an earlier reading of the same file
  // sent already, the lister having made them (RecordReplay::records).
  void skip(std::uint64_t records) { toSkip_ = records; }

 private:
  static constexpr std::size_t kBlock = std::size_t{16} << 10;
  static constexpr std::int64_t kLongestHeldMicroseconds = 50'000;
  // Writes the block at the end of a run or with a warning, unless records are held.
  void flushUnlessHeld() {
    if (holding_) {
      flushWhenFull();
    } else {
      flush();
    }
  }
  void flushWhenFull() {
    if (buffer_.size() >= kBlock) flush();
  }
  // Whether the record being made is one to leave out.
  bool skipped() {
    if (toSkip_ == 0) return false;
    --toSkip_;
    return true;
  }
  int pipe_;
  std::string buffer_;
  std::uint64_t toSkip_ = 0;
  bool holding_ = false;
  // The reader's processor time at the first result held since the last write; -1 for none.
  std::int64_t heldSince_ = -1;
};

// The lister's side: the bytes from the pipe, in pieces of any size, each complete record
// made again on the lister's runs and messages as it comes. A record cut short by the
// child's end is dropped. The child is not believed: a row or heading that the lister could
// not have made stops the replay (garbled), and a warning's text that holds a control
// character is escaped (escapedName).
class RecordReplay {
 public:
  RecordReplay(HeadingRuns& runs, ListMessages& messages) : runs_(runs), messages_(messages) {}

  void take(std::string_view bytes);
  // As take, for a reader that reads many files: the bytes that follow the result are the next
  // file's, and are given back.
  std::string takeUntilResult(std::string_view bytes);

  // Whether the child started any run: then the file is listed, whatever became of it.
  bool enteredAny() const { return enteredAny_; }
  // The child's result, once its last record came.
  const std::optional<ArchiveResult>& result() const { return result_; }
  // The use that came with the result (none when none came).
  const ReaderUse& use() const { return use_; }
  // How many records, the result left out, were made again.
  std::uint64_t records() const { return records_; }
  // Whether the bytes since the result, or a record that cannot be read, show a child that
  // did not keep to the records; the replay stops there.
  bool garbled() const { return garbled_; }

 private:
  bool replayOne(std::string_view& rest);
  HeadingRuns& runs_;
  ListMessages& messages_;
  std::string pending_;
  bool enteredAny_ = false;
  bool garbled_ = false;
  std::optional<ArchiveResult> result_;
  ReaderUse use_;
  std::uint64_t records_ = 0;
};

}  // namespace morvantic::list
