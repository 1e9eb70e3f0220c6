#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/archive_budget.h"
#include "list/archive_reader.h"
#include "list/archive_source.h"

namespace morvantic::list {

// The current member of an outer archive, read as a stream through the outer reader's
// readData. Every byte taken from the member is charged to the budget. The first bytes can be
// looked at before any reader is made (peek); a reader then gets them again from the start.
class MemberStream : public ArchiveSource {
 public:
  MemberStream(ArchiveReader& outer, DecompressionBudget& budget);

  // The member's first bytes, at least `least` of them where the member holds so many (fewer
  // where it ends, fails or the budget is spent): what has been read so far, read on to
  // `least`. Valid until the next call.
  std::string_view peek(std::size_t least);

  std::int64_t read(const void** block, std::size_t most) override;
  bool failed() const override { return !error_.empty(); }
  std::string errorText() const override { return error_; }

 private:
  std::int64_t take(char* into, std::size_t most);

  ArchiveReader& outer_;
  DecompressionBudget& budget_;
  std::vector<char> block_;
  std::string peeked_;        // the first bytes, as peek read them
  std::size_t replayed_ = 0;  // how many of them a reader has been given
  bool ended_ = false;
  std::string error_;
};

}  // namespace morvantic::list
