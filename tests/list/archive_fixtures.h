#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvantic::list {

// One member of an archive that a test makes.
struct FixtureMember {
  // Allows the short form {"A.TXT", 10, time} in a member list, and emplace_back with the same
  // three values. The other fields keep their defaults: a regular file with generated data and its
  // size recorded.
  FixtureMember(std::string memberPath, std::int64_t dataSize, std::time_t time)
      : path(std::move(memberPath)), size(dataSize), modified(time) {}

  std::string path;
  std::int64_t size = 0;  // the length of its generated data, when `data` is empty
  std::time_t modified = 0;
  std::string data;  // its bytes (such as another archive), when given
  bool folder = false;
  bool sizeInTable = true;  // false: written without its size (a ZIP puts it after the data)
  std::string hardlink;     // a hard link to this member path, written without data
};

inline FixtureMember folderMember(std::string path, std::time_t modified) {
  FixtureMember member(std::move(path), 0, modified);
  member.folder = true;
  return member;
}

// The size stays 0 because writeArchive measures the data itself. Empty data gives an empty member
// too, since it falls back to 0 generated bytes.
inline FixtureMember memberHolding(std::string path, std::string data, std::time_t modified) {
  FixtureMember member(std::move(path), 0, modified);
  member.data = std::move(data);
  return member;
}

enum class FixtureFormat { zip, sevenZip, iso9660, tarGz, cpio, tarBz2 };

inline const char* nameOf(FixtureFormat format) {
  switch (format) {
    case FixtureFormat::zip:
      return "zip";
    case FixtureFormat::sevenZip:
      return "7z";
    case FixtureFormat::iso9660:
      return "iso9660";
    case FixtureFormat::tarGz:
      return "tar.gz";
    case FixtureFormat::cpio:
      return "cpio";
    case FixtureFormat::tarBz2:
      return "tar.bz2";
  }
  return "?";
}

// The bytes of a member's generated data: a pattern that compresses, as real files do.
inline std::string generatedData(std::int64_t size) {
  std::string data(static_cast<std::size_t>(size), '\0');
  // The remainder runs from 0 to 7 and so never reaches the literal's closing null. A size of 10
  // gives "archive", a line feed, and "ar".
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>("archive\n"[i % 8]);
  return data;
}

// The writer's output callback. Returning the full length tells libarchive that the whole block
// was taken; a smaller count would make it offer the rest again, and a negative one would be an
// error.
inline la_ssize_t appendToString(struct archive*, void* target, const void* bytes, size_t length) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(bytes), length);
  return static_cast<la_ssize_t>(length);
}

// The archive's bytes, written by libarchive's writer (with its options and passphrase when
// given); aborts where the writer refuses.
inline std::string writeArchive(FixtureFormat format, const std::vector<FixtureMember>& members,
                                const char* options = nullptr, const char* passphrase = nullptr) {
  struct archive* writer = archive_write_new();
  int set = ARCHIVE_OK;
  switch (format) {
    case FixtureFormat::zip:
      // As a ZIP writer leaves it: ending with its end record, not padded to a block.
      set = archive_write_set_format_zip(writer);
      if (set == ARCHIVE_OK) set = archive_write_set_bytes_in_last_block(writer, 1);
      break;
    case FixtureFormat::sevenZip:
      set = archive_write_set_format_7zip(writer);
      break;
    case FixtureFormat::iso9660:
      set = archive_write_set_format_iso9660(writer);
      break;
    case FixtureFormat::tarGz:
      set = archive_write_set_format_pax_restricted(writer);
      if (set == ARCHIVE_OK) set = archive_write_add_filter_gzip(writer);
      break;
    case FixtureFormat::cpio:
      set = archive_write_set_format_cpio_odc(writer);
      break;
    case FixtureFormat::tarBz2:
      set = archive_write_set_format_pax_restricted(writer);
      if (set == ARCHIVE_OK) set = archive_write_add_filter_bzip2(writer);
      break;
  }
  if (set == ARCHIVE_OK && options != nullptr) set = archive_write_set_options(writer, options);
  if (set == ARCHIVE_OK && passphrase != nullptr)
    set = archive_write_set_passphrase(writer, passphrase);
  std::string bytes;
  if (set != ARCHIVE_OK ||
      archive_write_open(writer, &bytes, nullptr, &appendToString, nullptr) != ARCHIVE_OK)
    std::abort();
  for (const FixtureMember& member : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, member.path.c_str());
    archive_entry_set_filetype(entry, member.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, member.folder ? 0755 : 0644);
    archive_entry_set_mtime(entry, member.modified, 0);
    const std::string data = member.data.empty() ? generatedData(member.size) : member.data;
    if (!member.hardlink.empty()) archive_entry_set_hardlink_utf8(entry, member.hardlink.c_str());
    if (member.folder || !member.hardlink.empty())
      archive_entry_set_size(entry, 0);
    else if (member.sizeInTable)
      archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    if (archive_write_header(writer, entry) != ARCHIVE_OK) std::abort();
    for (std::size_t done = 0; !member.folder && member.hardlink.empty() && done < data.size();) {
      const la_ssize_t n = archive_write_data(writer, data.data() + done, data.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    archive_entry_free(entry);
  }
  if (archive_write_close(writer) != ARCHIVE_OK) std::abort();
  archive_write_free(writer);
  return bytes;
}

// The bytes gzip-compressed, as one stream with no archive inside.
inline std::string writeGzip(const std::string& data) {
  // The raw format takes one regular file and stores its data alone, so the entry's name does not
  // reach the output. The calls stand in the order that libarchive needs: format and filter, open,
  // header, data, close.
  struct archive* writer = archive_write_new();
  std::string bytes;
  struct archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "data");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
  if (archive_write_set_format_raw(writer) != ARCHIVE_OK ||
      archive_write_add_filter_gzip(writer) != ARCHIVE_OK ||
      archive_write_open(writer, &bytes, nullptr, &appendToString, nullptr) != ARCHIVE_OK ||
      archive_write_header(writer, entry) != ARCHIVE_OK ||
      archive_write_data(writer, data.data(), data.size()) !=
          static_cast<la_ssize_t>(data.size()) ||
      archive_write_close(writer) != ARCHIVE_OK)
    std::abort();
  archive_entry_free(entry);
  archive_write_free(writer);
  return bytes;
}

// A descriptor of an unnamed file in memory that holds the bytes, read from its start.
inline int memoryFile(const std::string& bytes) {
  // The close-on-exec flag keeps the descriptor out of programs started later. The file goes away
  // with its last descriptor, which the caller owns.
  const int descriptor = ::memfd_create("fixture", MFD_CLOEXEC);
  if (descriptor < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::lseek(descriptor, 0, SEEK_SET);
  return descriptor;
}

inline std::string contentsOf(int descriptor) {
  std::string bytes;
  char block[65536];
  for (off_t offset = 0;;) {
    // Reading at an explicit offset starts at byte 0 wherever earlier writes left the file
    // position, and does not move it. The end of the file and a read error both end the loop with
    // what has been gathered.
    const ssize_t n = ::pread(descriptor, block, sizeof block, offset);
    if (n <= 0) return bytes;
    bytes.append(block, static_cast<std::size_t>(n));
    offset += n;
  }
}

}  // namespace morvantic::list
