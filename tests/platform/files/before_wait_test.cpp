#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/line_reader.h"
#include "platform/files/output_file.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

// The screen is shown before a read or a write that may wait: on a pipe before each of them,
// on a regular file never (its reads and writes do not wait on anything outside).
TEST(BeforeWait, RunsBeforeEveryReadOfAPipeAndNeverForARegularFile) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "A\rB\r", 4), 4);
  ::close(ends[1]);
  int waits = 0;
  {
    LineReader reader(ends[0], LineReader::kBlockSize, [&waits] { ++waits; });
    EXPECT_EQ(reader.readLine(), "A");
    EXPECT_EQ(waits, 1) << "before the read that brought the bytes";
    EXPECT_EQ(reader.readLine(), "B");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(waits, 2) << "and before the read that met the end";
  }

  TempFolder folder;
  const std::string file = folder.write("LISTING.LST", "A\rB\r");
  LineReader reader(::open(file.c_str(), O_RDONLY), 2, [&waits] { ++waits; });
  while (!reader.atEnd()) reader.readLine();
  EXPECT_EQ(waits, 2);
}

TEST(BeforeWait, RunsBeforeEveryWriteToAPipeAndNeverForARegularFile) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  int waits = 0;
  {
    OutputFile pipe(ends[1], [&waits] { ++waits; });
    pipe.write("text");
    EXPECT_EQ(waits, 0) << "nothing is passed on yet";
    pipe.close();
    EXPECT_EQ(waits, 1);
  }
  char bytes[8] = {};
  EXPECT_EQ(::read(ends[0], bytes, sizeof bytes), 4);
  ::close(ends[0]);

  TempFolder folder;
  OutputFile file(::open(folder.at("REPORT.TXT").c_str(), O_WRONLY | O_CREAT, 0644),
                  [&waits] { ++waits; });
  file.write(std::string(OutputFile::kBufferSize * 2, 'x'));
  file.close();
  EXPECT_EQ(waits, 1);
}

}  // namespace
}  // namespace morvantic
