#include "list/reader_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/child_sandbox.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"
#include "list/tsk_library.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

constexpr RowDate kDate{1991, 5, 17, 14, 30};

// Takes this much of the process's processor time.
void burnSeconds(double seconds) {
  struct timespec start = {};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  for (;;) {
    struct timespec now = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    if (static_cast<double>(now.tv_sec - start.tv_sec) +
            static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9 >=
        seconds)
      return;
  }
}

// The rows of the first folder of a file whose name begins with LONG beyond its first: more
// than one block of records, so that a reader that holds records writes some of them before
// the file's end.
constexpr int kLongFileRows = 1000;

std::string longRowName(int row) {
  return "R" + std::to_string(row) + ".TXT";
}

bool isLong(const std::string& name) {
  return name.rfind("LONG", 0) == 0;
}

// Each file's reading: a folder of the file's form holding one row named by the file's first
// bytes, read from the descriptor the reader was given (and, for a long file, many more); then
// what the test names for the file's path (nothing, a fault, a delay) and a second row, which a
// fault keeps from coming.
class ScriptedReading final : public JobReading {
 public:
  explicit ScriptedReading(std::map<std::string, std::function<void()>> steps)
      : steps_(std::move(steps)) {}

  ArchiveResult read(const ReaderJob& job, int descriptor, HeadingRuns& runs,
                     ListMessages&) override {
    char name[13] = {};
    if (::pread(descriptor, name, sizeof name - 1, 0) <= 0) std::abort();
    runs.enter(job.form);
    runs.row(name, 1000, kDate);
    if (isLong(name))
      for (int row = 0; row < kLongFileRows; ++row) runs.row(longRowName(row), row, kDate);
    runs.end();
    const auto step = steps_.find(job.hostPath);
    if (step != steps_.end()) step->second();
    runs.enter(job.form + "\\SUB");
    runs.row("SECOND.TXT", 2000, kDate);
    runs.end();
    return {ArchiveOutcome::listed, {}};
  }
  void loadImageLibrary() override {
    std::string why;
    loadTskLibrary(why);
    ++libraryLoads_;
  }
  int libraryLoads() const { return libraryLoads_; }

 private:
  std::map<std::string, std::function<void()>> steps_;
  int libraryLoads_ = 0;
};

struct Listed {
  std::string listing;
  std::string messages;
  std::vector<pid_t> readers;  // the reader of each file, in order
  std::vector<bool> stopped;
  pid_t handedTo = 0;  // the reader the files were handed ahead to
};

// Lists each path (a file holding its row's name) through one reader, a folder row between
// them, as the lister would: one file after another, or (ahead) with every file handed to the
// reader before the first is collected.
Listed readAll(ReaderProcess& reader, const std::vector<std::string>& paths, bool ahead) {
  const int out = memoryFile("");
  const int err = memoryFile("");
  const auto nameOf = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  const auto jobOf = [&](const std::string& path) {
    return ReaderJob{path, "C:\\D\\" + nameOf(path), {}};
  };
  Listed listed;
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    ListMessages messages(err);
    for (const std::string& path : paths) {
      if (!ahead) break;
      Descriptor file(memoryFile(nameOf(path)));
      EXPECT_TRUE(reader.mayHandAhead(jobOf(path)));
      EXPECT_TRUE(reader.hand(file, jobOf(path), 0));
      listed.handedTo = reader.id();
    }
    for (const std::string& path : paths) {
      runs.enter("C:\\D");
      runs.row("ROW.TXT", 1, kDate);
      const ChildOutcome outcome =
          ahead ? reader.collect(runs, messages)
                : reader.read(Descriptor(memoryFile(nameOf(path))), jobOf(path), 0, runs, messages);
      listed.readers.push_back(reader.id());
      listed.stopped.push_back(outcome.stopped);
      EXPECT_EQ(outcome.result.outcome, ArchiveOutcome::listed) << path;
    }
    runs.end();
    output.flush();
  }
  listed.listing = contentsOf(out);
  listed.messages = contentsOf(err);
  ::close(out);
  ::close(err);
  return listed;
}

// The listing that files read whole give, or, for the one that faulted, its first folder only.
std::string expectedListing(const std::vector<std::string>& names, const std::string& faulted) {
  const int out = memoryFile("");
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    for (const std::string& name : names) {
      runs.enter("C:\\D");
      runs.row("ROW.TXT", 1, kDate);
      runs.enter("C:\\D\\" + name);
      runs.row(name, 1000, kDate);
      if (isLong(name))
        for (int row = 0; row < kLongFileRows; ++row) runs.row(longRowName(row), row, kDate);
      runs.end();
      if (name == faulted) continue;
      runs.enter("C:\\D\\" + name + "\\SUB");
      runs.row("SECOND.TXT", 2000, kDate);
      runs.end();
    }
    runs.end();
    output.flush();
  }
  std::string listing = contentsOf(out);
  ::close(out);
  return listing;
}

bool processGone(pid_t process) {
  return ::kill(process, 0) != 0 && errno == ESRCH;
}

// One reader lists file after file; after a fault the file's finished folder stands, one warning
// names the cause, and the next file is read right by a fresh reader. Ending the reader's owner
// leaves no process, neither running nor unreaped.
TEST(ReaderProcess, AFaultCostsOnlyItsFileAndTheNextGetsAFreshReader) {
  TempFolder scratch;
  const std::string made = scratch.at("MADE");
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* why;
  };
  const Case cases[] = {
      {"crash", [] { ::raise(SIGSEGV); }, "the reader crashed"},
      {"throw", [] { throw std::runtime_error("out of the reader"); }, "the reader crashed"},
      {"open", [made] { ::open(made.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); },
       "the reader tried to do more than read the file, and was stopped"},
  };
  for (const bool ahead : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ahead ? ", handed ahead" : ""));
      ScriptedReading reading({{"/d/BAD.ZIP", c.fault}});
      pid_t lastReader = 0;
      Listed listed;
      {
        ReaderProcess reader(reading, {});
        listed = readAll(reader, {"/d/ONE.ZIP", "/d/TWO.ZIP", "/d/BAD.ZIP", "/d/AFTER.ZIP"}, ahead);
        lastReader = reader.id();
      }
      EXPECT_EQ(listed.listing,
                expectedListing({"ONE.ZIP", "TWO.ZIP", "BAD.ZIP", "AFTER.ZIP"}, "BAD.ZIP"));
      EXPECT_EQ(listed.messages,
                std::string("morvantic-list: stopped reading '/d/BAD.ZIP': ") + c.why + "\n");
      EXPECT_EQ(listed.stopped, (std::vector<bool>{false, false, true, false}));
      EXPECT_EQ(listed.readers[0], listed.readers[1]);  // one process for both
      EXPECT_EQ(listed.readers[2], 0);                  // gone with its fault
      EXPECT_NE(listed.readers[3], listed.readers[0]);
      EXPECT_TRUE(processGone(listed.readers[0]));
      EXPECT_TRUE(processGone(lastReader));
      EXPECT_FALSE(std::filesystem::exists(made));
    }
}

// A reader holds the records of files it reads ahead and writes them in blocks, so that a fault
// may lose the records of several files, or come after part of a file's records were written.
// Each file is still listed once and whole, and the fault falls on its own file alone.
TEST(ReaderProcess, AFaultAfterHeldRecordsCostsOnlyItsFile) {
  struct Case {
    std::vector<std::string> names;
    const char* faulted;
  };
  const Case cases[] = {
      {{"ONE.ZIP", "TWO.ZIP", "BAD.ZIP", "AFTER.ZIP", "LAST.ZIP"}, "BAD.ZIP"},
      {{"ONE.ZIP", "LONG.ZIP", "BAD.ZIP", "AFTER.ZIP"}, "BAD.ZIP"},
      {{"ONE.ZIP", "TWO.ZIP", "LONGBAD.ZIP", "AFTER.ZIP"}, "LONGBAD.ZIP"},
  };
  for (const Case& c : cases) {
    const std::string faulted = std::string("/d/") + c.faulted;
    SCOPED_TRACE(faulted);
    ScriptedReading reading({{faulted, [] { ::raise(SIGSEGV); }}});
    std::vector<std::string> paths;
    for (const std::string& name : c.names) paths.push_back("/d/" + name);
    ReaderProcess reader(reading, {});
    const Listed listed = readAll(reader, paths, true);
    EXPECT_EQ(listed.listing, expectedListing(c.names, c.faulted));
    EXPECT_EQ(listed.messages,
              "morvantic-list: stopped reading '" + faulted + "': the reader crashed\n");
    std::vector<bool> stopped(c.names.size(), false);
    stopped[std::find(c.names.begin(), c.names.end(), c.faulted) - c.names.begin()] = true;
    EXPECT_EQ(listed.stopped, stopped);
  }
}

// Each file has its own processor time: files that each take less than it list whole however
// much the reader took before them, and one that spins is stopped at its own allowance.
TEST(ReaderProcess, EachFileHasItsOwnProcessorTime) {
  ScriptedReading reading({{"/d/SLOW1.ZIP", [] { burnSeconds(0.6); }},
                           {"/d/SLOW2.ZIP", [] { burnSeconds(0.6); }},
                           {"/d/SPIN.ZIP", [] { burnSeconds(1e9); }}});
  ChildLimits limits;
  limits.leastSeconds = 1;
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "handed ahead" : "one after another");
    ReaderProcess reader(reading, limits);
    const Listed listed =
        readAll(reader, {"/d/SLOW1.ZIP", "/d/SLOW2.ZIP", "/d/SPIN.ZIP", "/d/LAST.ZIP"}, ahead);
    EXPECT_EQ(listed.listing,
              expectedListing({"SLOW1.ZIP", "SLOW2.ZIP", "SPIN.ZIP", "LAST.ZIP"}, "SPIN.ZIP"));
    EXPECT_EQ(listed.messages,
              "morvantic-list: stopped reading '/d/SPIN.ZIP': the reader took more than 1 s\n");
    EXPECT_EQ(listed.readers[0], listed.readers[1]);
  }
}

// A job longer than one receive, handed ahead between two others, reaches the reader whole and
// takes nothing of the next.
TEST(ReaderProcess, ALongJobHandedAheadTakesNothingOfTheNext) {
  ScriptedReading reading({});
  ReaderProcess reader(reading, {});
  const std::string longPath = "/d/" + std::string(6000, 'x') + "/LONG.ZIP";
  const Listed listed = readAll(reader, {"/d/ONE.ZIP", longPath, "/d/AFTER.ZIP"}, true);
  EXPECT_EQ(listed.listing, expectedListing({"ONE.ZIP", "LONG.ZIP", "AFTER.ZIP"}, ""));
  EXPECT_EQ(listed.messages, "");
  EXPECT_EQ(listed.readers[0], listed.readers[2]);
}

// Whether the test has forked its first reader: that reader, forked before, sees false.
bool firstReaderForked = false;

// A reader replaced while as many files as may be handed ahead wait gets them all at once, each
// to be read from the descriptor it was given, and they list as they would one after another.
// The first of them crashes the first reader only.
TEST(ReaderProcess, TheMostFilesHandedAheadGoToOneFreshReader) {
  firstReaderForked = false;
  ScriptedReading reading({{"/d/F0.ZIP", [] {
                              if (!firstReaderForked) ::raise(SIGSEGV);
                            }}});
  ReaderProcess reader(reading, {});
  const int scratch = memoryFile("");
  {
    ListingOutput output(scratch);
    HeadingRuns runs(output);
    ListMessages messages(scratch);
    reader.read(Descriptor(memoryFile("FIRST.ZIP")), {"/d/FIRST.ZIP", "C:\\D\\FIRST.ZIP", {}}, 0,
                runs, messages);
  }
  ::close(scratch);
  firstReaderForked = true;
  std::vector<std::string> names;
  std::vector<std::string> paths;
  for (int i = 0; i < 16; ++i) {
    names.push_back("F" + std::to_string(i) + ".ZIP");
    paths.push_back("/d/" + names.back());
  }
  const Listed listed = readAll(reader, paths, true);
  EXPECT_EQ(listed.listing, expectedListing(names, ""));
  EXPECT_EQ(listed.messages, "");
  EXPECT_EQ(listed.stopped, std::vector<bool>(names.size(), false));
  EXPECT_NE(listed.readers.front(), listed.handedTo);
  EXPECT_EQ(listed.readers.front(), listed.readers.back());
}

// A reader forked without The Sleuth Kit's library that meets a disk image inside a file ends;
// the file is read again by a reader that has it, which leaves out what was sent, so that the
// listing is the same and the next files go to the new reader.
TEST(ReaderProcess, AnImageInsideAFileGetsTheLibraryAndTheSameListing) {
  ScriptedReading reading({{"/d/IMAGES.ZIP", [] {
                              std::string why;
                              loadTskLibrary(why);
                            }}});
  ReaderProcess reader(reading, {});
  const Listed listed = readAll(reader, {"/d/ONE.ZIP", "/d/IMAGES.ZIP", "/d/AFTER.ZIP"}, true);
  EXPECT_EQ(listed.listing, expectedListing({"ONE.ZIP", "IMAGES.ZIP", "AFTER.ZIP"}, ""));
  EXPECT_EQ(listed.messages, "");
  EXPECT_EQ(listed.stopped, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(listed.readers[1], listed.readers[2]);
  if (reading.libraryLoads() == 0) GTEST_SKIP() << "the library was loaded before this test";
  EXPECT_EQ(reading.libraryLoads(), 1);
  EXPECT_NE(listed.readers[0], listed.readers[1]);
}

}  // namespace
}  // namespace morvantic::list
