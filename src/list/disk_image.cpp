#include "list/disk_image.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "list/tsk_library.h"
#include "platform/core/escaped_name.h"

namespace morvantic::list {

namespace {

// The library's image record, with the bytes that its reads go to behind it.
struct ExternalImage {
  TSK_IMG_INFO info;
  ImageBytes* bytes;
};

ssize_t readExternal(TSK_IMG_INFO* image, TSK_OFF_T offset, char* into, size_t length) {
  ImageBytes& bytes = *reinterpret_cast<ExternalImage*>(image)->bytes;
  const std::int64_t n = bytes.readAt(offset, into, length);
  if (n < 0) {
    tsk().tsk_error_reset();
    tsk().tsk_error_set_errno(TSK_ERR_IMG_READ);
    tsk().tsk_error_set_errstr("%s", bytes.errorText().c_str());
  }
  return static_cast<ssize_t>(n);
}

void closeExternal(TSK_IMG_INFO* image) {
  std::free(image);
}

void statExternal(TSK_IMG_INFO*, FILE*) {}

// The bytes that a container holds, read through the library's reading of it.
class ContainerBytes final : public ImageBytes {
 public:
  explicit ContainerBytes(TSK_IMG_INFO* container) : container_(container) {}

  std::int64_t size() const override { return container_->size; }
  std::int64_t readAt(std::int64_t offset, char* into, std::size_t length) override {
    if (offset >= size()) return 0;
    const ssize_t n = tsk().tsk_img_read(container_, offset, into, length);
    if (n < 0) error_ = imageErrorText("its container cannot be read");
    return n;
  }
  std::string errorText() const override { return error_; }

 private:
  TSK_IMG_INFO* container_;
  std::string error_;
};

// The library's image whose every read goes to the bytes; none, with the reason, on failure.
TSK_IMG_INFO* openExternal(ImageBytes& bytes, std::string& why) {
  // The record holds the library's read cache; calloc leaves the pages untouched until used.
  auto* external = static_cast<ExternalImage*>(std::calloc(1, sizeof(ExternalImage)));
  if (external == nullptr) {
    why = "there is not enough memory to open it";
    return nullptr;
  }
  external->bytes = &bytes;
  tsk().tsk_error_reset();
  TSK_IMG_INFO* image = tsk().tsk_img_open_external(external, bytes.size(), 512, &readExternal,
                                                    &closeExternal, &statExternal);
  if (image == nullptr) {
    why = imageErrorText("it cannot be opened as a disk image");
    std::free(external);
  }
  return image;
}

}  // namespace

OpenedImage::~OpenedImage() {
  if (image_ != nullptr) tsk().tsk_img_close(image_);
  if (container_ != nullptr) tsk().tsk_img_close(container_);
}

std::string imageErrorText(const char* fallback) {
  const char* text = tsk().tsk_error_get();
  std::string_view why = text != nullptr && *text != '\0' ? text : fallback;
  // The library's texts may quote names and bytes of the image; one line, escaped.
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.remove_suffix(1);
  return escapedName(why);
}

std::unique_ptr<OpenedImage> openRawImage(ImageBytes& bytes, std::string& why) {
  if (loadTskLibrary(why) == nullptr) return nullptr;
  TSK_IMG_INFO* image = openExternal(bytes, why);
  if (image == nullptr) return nullptr;
  return std::make_unique<OpenedImage>(image);
}

std::unique_ptr<OpenedImage> openContainer(const std::string& path, ImageKind kind,
                                           std::string& why) {
  if (loadTskLibrary(why) == nullptr) return nullptr;
  TSK_IMG_TYPE_ENUM type = TSK_IMG_TYPE_VHD_VHD;
  if (kind == ImageKind::vmdk) type = TSK_IMG_TYPE_VMDK_VMDK;
  if (kind == ImageKind::ewf) type = TSK_IMG_TYPE_EWF_EWF;
  tsk().tsk_error_reset();
  TSK_IMG_INFO* container = tsk().tsk_img_open_utf8_sing(path.c_str(), type, 0);
  if (container == nullptr) {
    why = imageErrorText("its container cannot be decoded");
    return nullptr;
  }
  auto bytes = std::make_unique<ContainerBytes>(container);
  TSK_IMG_INFO* image = openExternal(*bytes, why);
  if (image == nullptr) {
    tsk().tsk_img_close(container);
    return nullptr;
  }
  return std::make_unique<OpenedImage>(image, container, std::move(bytes));
}

}  // namespace morvantic::list
