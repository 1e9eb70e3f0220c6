#include "platform/files/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace morvantic {
namespace {

// The code each operation reports for each host error, as the user reads it on the error
// screen. A 0 marks an error the operation does not meet; it is not checked.
struct Mapping {
  int error;
  int folder, openForReading, openForWriting, read, write;
};

constexpr Mapping kMappings[] = {
    //  errno        folder read-open write-open read write
    {ENOENT, 76, 53, 76, 0, 0},
    {ENOTDIR, 76, 76, 76, 0, 0},
    {EACCES, 75, 75, 75, 0, 70},
    {EPERM, 75, 75, 75, 0, 70},
    {EISDIR, 0, 75, 75, 75, 0},
    {EROFS, 0, 70, 70, 0, 70},
    {ETXTBSY, 0, 70, 70, 0, 0},
    {EBUSY, 0, 70, 70, 0, 0},
    {EWOULDBLOCK, 0, 70, 70, 0, 0},
    {EMFILE, 67, 67, 67, 0, 0},
    {ENFILE, 67, 67, 67, 0, 0},
    {ENOSPC, 0, 0, 67, 0, 61},  // no room for another name in the folder, or for the data
    {EDQUOT, 0, 0, 0, 0, 61},
    {EFBIG, 0, 0, 0, 0, 61},
    {ENOMEDIUM, 71, 71, 71, 71, 71},
    {EIO, 72, 72, 72, 72, 72},
    {ENXIO, 0, 0, 0, 57, 57},
};

// Checks one cell of the table; a 0 cell is skipped.
void expectCode(int expected, int actual, int error, const char* operation) {
  if (expected == 0) return;
  EXPECT_EQ(actual, expected) << strerrorname_np(error) << " " << operation;
}

TEST(HostErrors, EachOperationMapsEachErrorToItsCode) {
  for (const Mapping& m : kMappings) {
    expectCode(m.folder, folderFailureCode(m.error), m.error, "folder");
    expectCode(m.openForReading, openForReadingFailureCode(m.error), m.error, "open for reading");
    expectCode(m.openForWriting, openForWritingFailureCode(m.error), m.error, "open for writing");
    expectCode(m.read, readFailureCode(m.error), m.error, "read");
    expectCode(m.write, writeFailureCode(m.error), m.error, "write");
  }
}

}  // namespace
}  // namespace morvantic
