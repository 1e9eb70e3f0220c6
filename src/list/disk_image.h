#pragma once

#include <memory>
#include <string>
#include <utility>

#include "list/disk_image_sniffer.h"
#include "list/image_bytes.h"

struct TSK_IMG_INFO;

namespace morvantic::list {

// A disk image opened through The Sleuth Kit, ready to be walked: the first of two steps, the
// only one that may open a file by its path. Closing it frees the library's read cache (about
// 2 MB an image).
class OpenedImage {
 public:
  explicit OpenedImage(TSK_IMG_INFO* image) : image_(image) {}
  // An image read through the bytes, which read the container: both are closed with it.
  OpenedImage(TSK_IMG_INFO* image, TSK_IMG_INFO* container, std::unique_ptr<ImageBytes> bytes)
      : image_(image), container_(container), containerBytes_(std::move(bytes)) {}
  ~OpenedImage();
  OpenedImage(const OpenedImage&) = delete;
  OpenedImage& operator=(const OpenedImage&) = delete;

  TSK_IMG_INFO* image() const { return image_; }

 private:
  TSK_IMG_INFO* image_;
  TSK_IMG_INFO* container_ = nullptr;
  std::unique_ptr<ImageBytes> containerBytes_;
};

// Opens the raw bytes (a file system or a partitioned disk) as an image whose every read goes
// to them, so that the library never opens a file by its name, never finds a second file to
// join to the first (GAME.001 and GAME.002 stay two disks) and reads a file found inside an
// archive from memory. The bytes must outlive the image. None, with the reason, on failure.
std::unique_ptr<OpenedImage> openRawImage(ImageBytes& bytes, std::string& why);

// Opens the VHD, VMDK or EWF container at the path, where it lies on disk: the library decodes
// a container only when it opens it by its path. What it holds is then read as raw bytes
// through the container, so that the library opens nothing more by the container's name (its
// YAFFS2 probe looks for a file named after the image), and the walk opens no file at all.
// None, with the reason, on failure.
std::unique_ptr<OpenedImage> openContainer(const std::string& path, ImageKind kind,
                                           std::string& why);

// The library's text for its last failure, escaped for a message, or the fallback.
std::string imageErrorText(const char* fallback);

}  // namespace morvantic::list
