#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "list/archive_child.h"
#include "list/archive_fixtures.h"
#include "list/disk_image_fixtures.h"
#include "list/file_as_folder.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

struct Listed {
  std::string listing;
  std::string messages;
  ArchiveOutcome outcome = ArchiveOutcome::notArchive;
  bool stopped = false;
};

// The file's listing and warnings, read in a reading child or in this process.
Listed listImage(const std::string& path, bool inChild) {
  const int out = memoryFile("");
  const int err = memoryFile("");
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Listed listed;
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    ListMessages messages(err);
    ArchiveSettings settings;
    settings.openFound = true;
    if (inChild) {
      ChildReaders readers;
      const ChildOutcome read =
          readers.list(file, path, "C:\\DISK.IMG", MetAs::named, settings, runs, messages);
      listed.outcome = read.result.outcome;
      listed.stopped = read.stopped;
    } else {
      listed.outcome =
          listFileAsFolder(file, path, "C:\\DISK.IMG", MetAs::named, settings, runs, messages)
              .outcome;
    }
    runs.end();
    output.flush();
  }
  listed.listing = contentsOf(out);
  listed.messages = contentsOf(err);
  for (const int descriptor : {file, out, err}) ::close(descriptor);
  return listed;
}

// A floppy read from the lister's descriptor, and its VHD and VMDK containers, which the child
// opens by their paths before its filter and reads under it, list as they do in the lister.
TEST(ImageChild, ImagesReadInTheChildListAsInTheLister) {
  if (const std::optional<std::string> missing = missingTool({"mkfs.fat", "mcopy", "mmd"}))
    GTEST_SKIP() << *missing << " is not installed";
  // The lister runs with TZ set (main names the host's zone where it is unset), so that the C
  // library's time calls in a filtered child read no zone file again; the test does as main does.
  const ZoneScope zone("UTC0");
  TempFolder scratch;
  const std::vector<ImageFile> files = {{"README.TXT", 1000, 1990, 3, 15, 12, 0},
                                        {"GAMES/DATA/LEVEL.DAT", 4096, 1990, 1, 1, 0, 0}};
  ASSERT_TRUE(makeFatImage(scratch.path(), "FLOPPY.IMG", 1440, 12, files));
  std::vector<std::string> images = {"FLOPPY.IMG"};
  if (toolPath("qemu-img")) {
    for (const char* form : {"vpc", "vmdk"}) {
      const std::string name = std::string("FLOPPY.") + form;
      ASSERT_TRUE(runImageTool({"qemu-img", "convert", "-f", "raw", "-O", form, "FLOPPY.IMG", name},
                               scratch.path()));
      images.push_back(name);
    }
  }
  for (const std::string& image : images) {
    const Listed inLister = listImage(scratch.at(image), false);
    const Listed inChild = listImage(scratch.at(image), true);
    EXPECT_EQ(inChild.outcome, ArchiveOutcome::listed) << image;
    EXPECT_FALSE(inChild.stopped) << image << ": " << inChild.messages;
    EXPECT_NE(inLister.listing.find("LEVEL.DAT"), std::string::npos) << image;
    EXPECT_EQ(inChild.listing, inLister.listing) << image;
    EXPECT_EQ(inChild.messages, inLister.messages) << image;
  }
}

}  // namespace
}  // namespace morvantic::list
