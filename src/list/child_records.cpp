/*
 * Carries a child's listing calls through a pipe as records, each a kind byte and its fields, and
 * makes them again in the lister. RecordSender gathers records in a buffer; RecordReplay keeps the
 * received bytes until a record is complete, checks it and then calls the runs or messages. Both
 * sides must agree on the order of fields and on which records count, since a repeated reading
 * skips by that count.
 */
#include "list/child_records.h"

#include <unistd.h>

#include "list/wire_fields.h"
#include "platform/core/escaped_name.h"
#include "platform/core/write_all.h"

namespace morvantic::list {

namespace {

// The kinds of record, each its first byte.
constexpr char kEntered = 'E';
constexpr char kRow = 'R';
constexpr char kEnded = 'N';
constexpr char kWarned = 'W';
constexpr char kFinished = 'X';

// Whether the row is one that the lister could have made: a child that breaks this is not
// believed, so that nothing it sends can break the listing's lines.
bool rowFits(std::string_view name, std::int64_t size, const std::int32_t (&parts)[5]) {
  if (name.empty() || name.size() > 12 || size < 0 || size >= kFirstSizeTooLarge) return false;
  // Without the cast, a byte such as 0xE9 would be negative where char is signed, and be refused
  // as a control character.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return parts[1] >= 1 && parts[1] <= 12 && parts[2] >= 1 && parts[2] <= 31 && parts[3] >= 0 &&
         parts[3] <= 23 && parts[4] >= 0 && parts[4] <= 59;
}

// A warning's text as the child sent it, or escaped where it holds a control character: a
// child cannot act on the user's terminal through it.
std::string plainText(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return escapedName(text);
  return std::string(text);
}

bool formFits(std::string_view form) {
  return !form.empty() && form.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

void RecordSender::entered(std::string_view folderForm) {
  // skipped() uses up one of the records to leave out, so it is asked once per record, before
  // anything is appended.
  if (skipped()) return;
  buffer_ += kEntered;
  appendText(buffer_, folderForm);
  flushWhenFull();
}

void RecordSender::rowed(std::string_view name, std::int64_t size, const RowDate& date) {
  if (skipped()) return;
  buffer_ += kRow;
  appendText(buffer_, name);
  appendNumber(buffer_, size);
  for (const int part : {date.year, date.month, date.day, date.hour, date.minute})
    appendNumber(buffer_, static_cast<std::int32_t>(part));
  flushWhenFull();
}

void RecordSender::ended() {
  if (skipped()) return;
  buffer_ += kEnded;
  flushUnlessHeld();
}

void RecordSender::warned(std::string_view what, std::string_view hostPath, std::string_view why) {
  if (skipped()) return;
  buffer_ += kWarned;
  appendText(buffer_, what);
  appendText(buffer_, hostPath);
  appendText(buffer_, why);
  flushUnlessHeld();
}

// Does not ask skipped(), so the result goes out even while other records are being left out.
void RecordSender::finished(const ArchiveResult& result, const ReaderUse& use) {
  buffer_ += kFinished;
  buffer_ += static_cast<char>(result.outcome);
  appendText(buffer_, result.why);
  appendNumber(buffer_, use.peakKilobytes);
  appendNumber(buffer_, use.processorMicroseconds);
  if (!holding_) {
    flush();
    return;
  }
  // The wait is measured from the first result held: with that at 120,000, a result at 165,000
  // still waits and one at 170,000 is written.
  if (heldSince_ < 0) heldSince_ = use.processorMicroseconds;
  if (use.processorMicroseconds - heldSince_ >= kLongestHeldMicroseconds) {
    flush();
  } else {
    flushWhenFull();
  }
}

void RecordSender::flush() {
  // _exit ends the child without running exit handlers or static destructors.
  if (writeAll(pipe_, buffer_) != 0) ::_exit(1);
  buffer_.clear();
  heldSince_ = -1;
}

void RecordReplay::take(std::string_view bytes) {
  if (garbled_) return;
  pending_.append(bytes);
  std::string_view rest = pending_;
  while (!rest.empty() && !garbled_ && replayOne(rest)) {
  }
  // `rest` views pending_, so the buffer is left alone until the loop is over. With 100 bytes
  // pending and 30 left, the 70 already replayed go.
  pending_.erase(0, pending_.size() - rest.size());
}

std::string RecordReplay::takeUntilResult(std::string_view bytes) {
  if (garbled_) return {};
  pending_.append(bytes);
  std::string_view rest = pending_;
  while (!rest.empty() && !garbled_ && !result_ && replayOne(rest)) {
  }
  std::string after;
  // Copied before pending_ changes, as `rest` points into it; pending_ is then emptied, since
  // these bytes now belong to the caller.
  if (result_) after.assign(rest);
  pending_.erase(0, pending_.size() - rest.size());
  if (result_) pending_.clear();
  return after;
}

// Makes the first record of the bytes again and takes it off them; false when it is not all
// there yet.
bool RecordReplay::replayOne(std::string_view& rest) {
  if (result_) {
    garbled_ = true;  // nothing follows the result
    return false;
  }
  // Both callers make sure of at least one byte, the kind. `rest` moves only after the switch, so
  // a record cut short is read again from its first byte when more comes.
  Fields fields(rest.substr(1));
  switch (rest[0]) {
    case kEntered: {
      std::string_view form;
      if (!fields.text(form)) return false;
      if (!formFits(form)) {
        garbled_ = true;
        return false;
      }
      runs_.enter(form);
      enteredAny_ = true;
      break;
    }
    case kRow: {
      std::string_view name;
      std::int64_t size = 0;
      std::int32_t parts[5] = {};
      if (!fields.text(name) || !fields.number(size)) return false;
      for (std::int32_t& part : parts)
        if (!fields.number(part)) return false;
      // A row needs an open run: one sent before any heading is garbled even if its fields fit.
      if (!runs_.open() || !rowFits(name, size, parts)) {
        garbled_ = true;
        return false;
      }
      runs_.row(name, size, RowDate{parts[0], parts[1], parts[2], parts[3], parts[4]});
      break;
    }
    case kEnded:
      runs_.end();
      break;
    case kWarned: {
      std::string_view what;
      std::string_view path;
      std::string_view why;
      if (!fields.text(what) || !fields.text(path) || !fields.text(why)) return false;
      messages_.warn(plainText(what), path, plainText(why));
      break;
    }
    case kFinished: {
      std::uint8_t outcome = 0;
      std::string_view why;
      if (!fields.number(outcome) || !fields.text(why) || !fields.number(use_.peakKilobytes) ||
          !fields.number(use_.processorMicroseconds))
        return false;
      // Checked before the cast: the outcomes run from 0 to 2, so a 3 is garbled.
      if (outcome > static_cast<std::uint8_t>(ArchiveOutcome::unreadable)) {
        garbled_ = true;
        return false;
      }
      result_ = ArchiveResult{static_cast<ArchiveOutcome>(outcome), std::string(why)};
      break;
    }
    default:
      garbled_ = true;
      return false;
  }
  // Headings, rows, ends and warnings count here, the same kinds that skipped() counts when
  // sending.
  if (rest[0] != kFinished) ++records_;
  rest = fields.rest();
  return true;
}

}  // namespace morvantic::list
