#include "list/reading_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/child_sandbox.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

using Calls = std::function<void(HeadingRuns&, ListMessages&)>;

// A reading made of the test's own steps.
class TestReading final : public ChildReading {
 public:
  TestReading(std::function<bool(std::vector<int>&)> prepare, Calls read)
      : prepare_(std::move(prepare)), read_(std::move(read)) {}
  explicit TestReading(Calls read)
      : TestReading([](std::vector<int>&) { return true; }, std::move(read)) {}

  bool prepare(std::vector<int>& readable, std::string& why) override {
    why = "it cannot start";
    return prepare_(readable);
  }
  ArchiveResult read(HeadingRuns& runs, ListMessages& messages) override {
    read_(runs, messages);
    return {ArchiveOutcome::listed, {}};
  }

 private:
  std::function<bool(std::vector<int>&)> prepare_;
  Calls read_;
};

struct Listed {
  std::string listing;
  std::string messages;
};

// The listing and the warnings that the calls give on runs of their own, in this process.
Listed listingOf(const Calls& calls) {
  const int out = memoryFile("");
  const int err = memoryFile("");
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    ListMessages messages(err);
    calls(runs, messages);
    runs.end();
    output.flush();
  }
  Listed listed{contentsOf(out), contentsOf(err)};
  ::close(out);
  ::close(err);
  return listed;
}

constexpr RowDate kDate{1991, 5, 17, 14, 30};

void listFolder(HeadingRuns& runs, const char* form, std::initializer_list<const char*> names) {
  runs.enter(form);
  for (const char* name : names) runs.row(name, 1000, kDate);
}

// A reading that lists a folder in full, then starts a second one and fails in it.
Calls failingAfterAFolder(const std::function<void()>& fault) {
  return [fault](HeadingRuns& runs, ListMessages&) {
    listFolder(runs, "C:\\BAD.ZIP", {"KEPT1.TXT", "KEPT2.TXT"});
    listFolder(runs, "C:\\BAD.ZIP\\SUB", {"LOST.TXT"});
    fault();
  };
}

// Lists a good file, the reading in a child, and a good file again.
Listed aroundInChild(ChildReading& reading, const ChildLimits& limits) {
  return listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    listFolder(runs, "C:\\BEFORE", {"FIRST.TXT"});
    readInChild(reading, "/d/BAD.ZIP", 0, limits, runs, messages);
    listFolder(runs, "C:\\AFTER", {"LAST.TXT"});
  });
}

// What a child that ended early leaves: the folder it finished (and the rows of the one it
// was in, when it could still send them), and the warning.
Listed expectedAfterFault(const std::string& why, bool sentTheRest) {
  Listed expected = listingOf([&](HeadingRuns& runs, ListMessages&) {
    listFolder(runs, "C:\\BEFORE", {"FIRST.TXT"});
    listFolder(runs, "C:\\BAD.ZIP", {"KEPT1.TXT", "KEPT2.TXT"});
    if (sentTheRest) listFolder(runs, "C:\\BAD.ZIP\\SUB", {"LOST.TXT"});
    listFolder(runs, "C:\\AFTER", {"LAST.TXT"});
  });
  expected.messages = "morvantic-list: stopped reading '/d/BAD.ZIP': " + why + "\n";
  return expected;
}

void allocateWithoutEnd() {
  std::vector<char*> held;
  for (;;) {
    held.push_back(new char[1 << 20]);
    std::memset(held.back(), 1, 1 << 20);
  }
}

// As a C library does: an allocation that fails gives nothing, and the reader writes to it.
void mallocWithoutEnd() {
  for (;;) {
    auto* block = static_cast<volatile char*>(std::malloc(1 << 20));
    for (std::size_t i = 0; i < (1 << 20); i += 4096) block[i] = 1;
  }
}

void spin() {
  volatile unsigned long turns = 0;
  for (;;) {
    const unsigned long next = turns + 1;
    turns = next;
  }
}

TEST(ReadingChild, ListsAsTheReadingWouldInTheLister) {
  const Calls calls = [](HeadingRuns& runs, ListMessages& messages) {
    listFolder(runs, "C:\\A.ZIP", {"ONE.TXT", "TWO.TXT"});
    messages.warn("left out", "/d/A.ZIP/bad", "its date cannot be written");
    listFolder(runs, "C:\\A.ZIP\\SUB", {"THREE.TXT"});
    listFolder(runs, "C:\\A.ZIP", {"FOUR.TXT"});
    // More rows than one block of records, so that they come in several pieces.
    runs.enter("C:\\A.ZIP\\MANY");
    for (int i = 0; i < 3000; ++i) runs.row("M" + std::to_string(i) + ".DAT", i, kDate);
  };
  TestReading reading(calls);
  const Listed inChild = listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    listFolder(runs, "C:\\D", {"BEFORE.TXT"});
    const ChildOutcome outcome = readInChild(reading, "/d/A.ZIP", 0, {}, runs, messages);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.result.outcome, ArchiveOutcome::listed);
    listFolder(runs, "C:\\D", {"AFTER.TXT"});
  });
  const Listed inProcess = listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    listFolder(runs, "C:\\D", {"BEFORE.TXT"});
    calls(runs, messages);
    listFolder(runs, "C:\\D", {"AFTER.TXT"});
  });
  EXPECT_EQ(inChild.listing, inProcess.listing);
  EXPECT_EQ(inChild.messages, inProcess.messages);
}

// Each fault costs the file its unfinished folder and gives one warning; the rows it sent
// before stand and the listing goes on.
TEST(ReadingChild, AFaultCostsOnlyItsOwnFile) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* why;
    bool limitsMemory;
    bool sentTheRest;  // an exception leaves the child the time to send what it holds
  };
  const Case cases[] = {
      {"crash", [] { ::raise(SIGSEGV); }, "the reader crashed", false, false},
      {"abort", [] { std::abort(); }, "the reader crashed", false, false},
      {"throw", [] { throw std::runtime_error("out of the reader"); }, "the reader crashed", false,
       true},
      {"new", allocateWithoutEnd, "the reader needed more than 256 MiB of memory", true, true},
      {"malloc", mallocWithoutEnd, "the reader needed more than 256 MiB of memory", true, false},
      {"spin", spin, "the reader took more than 1 s", false, false},
      {"open",
       [] {
         ::open("/tmp", O_WRONLY | O_CREAT | O_TMPFILE, 0600);
         ::_exit(0);
       },
       "the reader tried to do more than read the file, and was stopped", false, false},
  };
  ChildLimits limits;
  limits.memory = std::uint64_t{256} << 20;
  limits.leastSeconds = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.limitsMemory && sanitizedBuild()) continue;  // the address space is not limited there
    TestReading reading(failingAfterAFolder(c.fault));
    const Listed listed = aroundInChild(reading, limits);
    const Listed expected = expectedAfterFault(c.why, c.sentTheRest);
    EXPECT_EQ(listed.listing, expected.listing);
    EXPECT_EQ(listed.messages, expected.messages);
  }
}

// The reading may open a file by path before its filter, and read it after; an open after it
// ends the child, and the file is not made.
TEST(ReadingChild, OpensByPathOnlyBeforeItsFilter) {
  TempFolder scratch;
  const std::string named = scratch.write("NAME.TXT", "INSIDE.TXT");
  int opened = -1;
  TestReading reading(
      [&](std::vector<int>& readable) {
        opened = ::open(named.c_str(), O_RDONLY | O_CLOEXEC);
        readable.push_back(opened);
        return opened >= 0;
      },
      [&](HeadingRuns& runs, ListMessages&) {
        char name[16] = {};
        if (::pread(opened, name, sizeof name - 1, 0) <= 0) std::abort();
        listFolder(runs, "C:\\IMAGE.VHD", {name});
        runs.end();
        ::open(scratch.at("MADE").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        listFolder(runs, "C:\\IMAGE.VHD", {"NEVER.TXT"});
      });
  const Listed listed = listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    const ChildOutcome outcome = readInChild(reading, "/d/IMAGE.VHD", 0, {}, runs, messages);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.result.outcome, ArchiveOutcome::listed);
  });
  const Listed expected = listingOf(
      [](HeadingRuns& runs, ListMessages&) { listFolder(runs, "C:\\IMAGE.VHD", {"INSIDE.TXT"}); });
  EXPECT_EQ(listed.messages,
            "morvantic-list: stopped reading '/d/IMAGE.VHD': the reader tried to do more than "
            "read the file, and was stopped\n");
  EXPECT_FALSE(std::filesystem::exists(scratch.at("MADE")));
  EXPECT_EQ(listed.listing, expected.listing);
}

// A child that writes nothing before it fails leaves the file unread: its row is the caller's
// to keep.
TEST(ReadingChild, AFaultBeforeAnyRunLeavesTheFileUnread) {
  TestReading crashing([](HeadingRuns&, ListMessages&) { ::raise(SIGSEGV); });
  TestReading unprepared([](std::vector<int>&) { return false; },
                         [](HeadingRuns&, ListMessages&) {});
  const Listed listed = listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    const ChildOutcome crashed = readInChild(crashing, "/d/A.ZIP", 0, {}, runs, messages);
    EXPECT_TRUE(crashed.stopped);
    EXPECT_EQ(crashed.result.outcome, ArchiveOutcome::unreadable);
    const ChildOutcome notStarted = readInChild(unprepared, "/d/B.ZIP", 0, {}, runs, messages);
    EXPECT_FALSE(notStarted.stopped);
    EXPECT_EQ(notStarted.result.outcome, ArchiveOutcome::unreadable);
    EXPECT_EQ(notStarted.result.why, "it cannot start");
  });
  EXPECT_EQ(listed.listing, "");
  EXPECT_EQ(listed.messages, "morvantic-list: stopped reading '/d/A.ZIP': the reader crashed\n");
}

}  // namespace
}  // namespace morvantic::list

namespace morvantic::list {
namespace {

// A child is not believed: a control character in its warning is escaped, and a row that the
// lister could not have made stops its listing there.
TEST(ReadingChild, WhatAChildSendsCannotBreakTheListingOrTheTerminal) {
  TestReading lying([](HeadingRuns& runs, ListMessages& messages) {
    messages.warn("left out", "/d/A.ZIP/x", "its name is \x1b[2J");
    listFolder(runs, "C:\\A.ZIP", {"GOOD.TXT"});
    runs.row("TWO\r\nLINES", 1, kDate);
    runs.row("AFTER.TXT", 1, kDate);
  });
  const Listed listed = listingOf([&](HeadingRuns& runs, ListMessages& messages) {
    EXPECT_TRUE(readInChild(lying, "/d/A.ZIP", 0, {}, runs, messages).stopped);
  });
  const Listed expected = listingOf(
      [](HeadingRuns& runs, ListMessages&) { listFolder(runs, "C:\\A.ZIP", {"GOOD.TXT"}); });
  EXPECT_EQ(listed.listing, expected.listing);
  EXPECT_EQ(listed.messages,
            "morvantic-list: left out '/d/A.ZIP/x': its name is \\033[2J\n"
            "morvantic-list: stopped reading '/d/A.ZIP': the reader sent what no listing holds\n");
}

}  // namespace
}  // namespace morvantic::list
