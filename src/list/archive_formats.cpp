#include "list/archive_formats.h"

#include <array>
#include <vector>

namespace morvantic::list {

namespace {

using Support = int (*)(struct archive*);

constexpr std::array<Support, 10> kFormats = {
    archive_read_support_format_7zip,    archive_read_support_format_ar,
    archive_read_support_format_cab,     archive_read_support_format_cpio,
    archive_read_support_format_iso9660, archive_read_support_format_lha,
    archive_read_support_format_rar,     archive_read_support_format_rar5,
    archive_read_support_format_tar,     archive_read_support_format_zip,
};

constexpr std::array<Support, 9> kCompressionFilters = {
    archive_read_support_filter_bzip2, archive_read_support_filter_compress,
    archive_read_support_filter_gzip,  archive_read_support_filter_lz4,
    archive_read_support_filter_lzip,  archive_read_support_filter_lzma,
    archive_read_support_filter_lzop,  archive_read_support_filter_xz,
    archive_read_support_filter_zstd,
};

// The compression filters that libarchive decodes itself. A filter it would decode by running
// an outside program answers with a warning when it is enabled, so each is tried once on an
// archive of its own and only those that answer plainly are used.
const std::vector<Support>& builtInFilters() {
  static const std::vector<Support> filters = [] {
    std::vector<Support> found;
    for (const Support filter : kCompressionFilters) {
      struct archive* probe = archive_read_new();
      if (probe != nullptr && filter(probe) == ARCHIVE_OK) found.push_back(filter);
      archive_read_free(probe);
    }
    return found;
  }();
  return filters;
}

// ZIP names are left as stored (zipMemberName reads them), but for those flagged as UTF-8.
constexpr const char* kNameOptions = "lha:hdrcharset=CP437,cab:hdrcharset=CP437";

}  // namespace

struct archive* newArchiveReading(ZipReading zip) {
  struct archive* archive = archive_read_new();
  if (archive == nullptr) return nullptr;
  if (zip == ZipReading::byLocalHeaders) {
    archive_read_support_format_zip_streamable(archive);
  } else {
    for (const Support format : kFormats) format(archive);
  }
  for (const Support filter : builtInFilters()) filter(archive);
  archive_read_set_options(archive, kNameOptions);
  return archive;
}

}  // namespace morvantic::list
