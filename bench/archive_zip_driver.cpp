// Makes a ZIP of many small members for the archive throughput run: MEMBERS members in folders
// of 1,000, with sizes of up to 4,000 bytes and modification dates spread over 1989 to 1994,
// written by libarchive's ZIP writer (deflated, sizes in the central directory).
//
//   archive_zip_driver OUT.ZIP MEMBERS

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A small fixed-seed generator, so that every run makes the same archive.
std::uint64_t nextRandom(std::uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 33;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT.ZIP MEMBERS\n", argv[0]);
    return 2;
  }
  const long members = std::strtol(argv[2], nullptr, 10);
  struct archive* writer = archive_write_new();
  if (archive_write_set_format_zip(writer) != ARCHIVE_OK ||
      archive_write_open_filename(writer, argv[1]) != ARCHIVE_OK) {
    std::fprintf(stderr, "%s\n", archive_error_string(writer));
    return 1;
  }
  constexpr std::time_t kStart = 599'616'000;  // 1989-01-01
  constexpr std::time_t kSpan = 6L * 365 * 86'400;
  std::string data(4000, ' ');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = "lorem ipsum dolor\n"[i % 18];
  std::uint64_t state = 1;
  struct archive_entry* entry = archive_entry_new();
  for (long member = 0; member < members; ++member) {
    const std::string path =
        "disk" + std::to_string(member / 1000) + "/file" + std::to_string(member) + ".dat";
    const auto size = static_cast<std::size_t>(nextRandom(state) % data.size());
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, path.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    archive_entry_set_mtime(entry, kStart + static_cast<std::time_t>(nextRandom(state) % kSpan), 0);
    if (archive_write_header(writer, entry) != ARCHIVE_OK ||
        archive_write_data(writer, data.data(), size) != static_cast<la_ssize_t>(size)) {
      std::fprintf(stderr, "%s\n", archive_error_string(writer));
      return 1;
    }
  }
  archive_entry_free(entry);
  const int closed = archive_write_close(writer);
  archive_write_free(writer);
  return closed == ARCHIVE_OK ? 0 : 1;
}
