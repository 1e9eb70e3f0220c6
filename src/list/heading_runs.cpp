/*
 * Groups rows into runs and counts them, whether the run is written out or passed to a recorder.
 * Each end() moves the run's counts into the totals and clears them for the next.
 */
#include "list/heading_runs.h"

namespace morvantic::list {

void HeadingRuns::enter(std::string_view folderForm) {
  // form_ keeps its text after end(), so open_ is tested too: the same folder then gets a new
  // heading.
  if (open_ && form_ == folderForm) return;
  end();
  form_.assign(folderForm);
  open_ = true;
  ++started_;
  if (recorder_ != nullptr) {
    recorder_->entered(form_);
    return;
  }
  out_.write(headingLine(form_));
  out_.write(blankLine());
}

void HeadingRuns::row(std::string_view name, std::int64_t size, const RowDate& date) {
  if (recorder_ != nullptr) {
    recorder_->rowed(name, size, date);
  } else {
    appendFileRow(out_.text(), name, size, date);
    out_.flushWhenFull();
  }
  ++runFiles_;
  runBytes_ += static_cast<std::uint64_t>(size);
}

void HeadingRuns::end() {
  if (!open_) return;
  if (recorder_ != nullptr) {
    recorder_->ended();
  } else {
    out_.write(countLine(runFiles_, runBytes_));
    out_.write(blankLine());
    out_.flushWhenFull();
  }
  files_ += runFiles_;
  bytes_ += runBytes_;
  runFiles_ = 0;
  runBytes_ = 0;
  open_ = false;
}

}  // namespace morvantic::list
