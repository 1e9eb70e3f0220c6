#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace morvantic::list {

// ZIP and LHA archives written byte by byte, so that one member can carry what no writer
// writes: a compression method that libarchive does not decode, a wrong check sum, a broken
// local header, a link whose target cannot be read.

inline void putLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

inline std::uint32_t crc32Of(const std::string& data) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : data) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xedb88320 : 0);
  }
  return ~crc;
}

// The CRC-16 that LHA uses for its data and its level 2 headers.
inline std::uint16_t crc16Of(const std::string& data) {
  std::uint16_t crc = 0;
  for (const char c : data) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>((crc >> 1) ^ ((crc & 1) != 0 ? 0xa001 : 0));
  }
  return crc;
}

// 1 January 1993, 12:00, as a DOS time and date.
inline constexpr std::uint32_t kDosNoonOf1993 = (0x1a21u << 16) | 0x6000u;

struct RawZipMember {
  std::string name;
  std::string data;  // as stored
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::int64_t size = -1;                           // the uncompressed size; -1: that of `data`
  std::optional<std::uint32_t> crc = std::nullopt;  // both headers' CRC; the data's by default
  std::optional<std::uint32_t> localCrc =
      std::nullopt;              // the local header's alone, where it differs
  std::uint32_t mode = 0100644;  // a Unix mode, in the central directory
  std::uint8_t host = 3;         // of "version made by": 3 Unix, 0 a host of code page names
  std::uint32_t dosTime = kDosNoonOf1993;
  bool brokenLocalHeader = false;  // its local header's signature is no signature
};

inline std::string rawZip(const std::vector<RawZipMember>& members) {
  std::string out;
  std::string directory;
  for (const RawZipMember& member : members) {
    const std::uint32_t crc = member.crc.value_or(crc32Of(member.data));
    const std::uint64_t size =
        member.size >= 0 ? static_cast<std::uint64_t>(member.size) : member.data.size();
    const std::uint64_t offset = out.size();
    const auto common = [&](std::string& to, std::uint32_t headerCrc) {
      putLittle(to, 20, 2);  // version needed
      putLittle(to, member.flags, 2);
      putLittle(to, member.method, 2);
      putLittle(to, member.dosTime, 4);
      putLittle(to, headerCrc, 4);
      putLittle(to, member.data.size(), 4);
      putLittle(to, size, 4);
      putLittle(to, member.name.size(), 2);
      putLittle(to, 0, 2);  // extra field
    };
    out += member.brokenLocalHeader ? std::string("PK\x03\x09", 4) : std::string("PK\x03\x04", 4);
    common(out, member.localCrc.value_or(crc));
    out += member.name + member.data;
    directory += std::string("PK\x01\x02", 4);
    putLittle(directory, (std::uint32_t{member.host} << 8) | 0x1e, 2);  // made by, version 3.0
    common(directory, crc);
    putLittle(directory, 0, 2 + 2 + 2);  // comment, disk, internal attributes
    putLittle(directory, std::uint64_t{member.mode} << 16, 4);
    putLittle(directory, offset, 4);
    directory += member.name;
  }
  const std::uint64_t directoryAt = out.size();
  out += directory;
  out += std::string("PK\x05\x06", 4);
  putLittle(out, 0, 4);
  putLittle(out, members.size(), 2);
  putLittle(out, members.size(), 2);
  putLittle(out, directory.size(), 4);
  putLittle(out, directoryAt, 4);
  putLittle(out, 0, 2);
  return out;
}

struct RawLhaMember {
  std::string name;
  std::string data;  // as stored
  std::string method = "-lh0-";
  int level = 0;                                    // 0 or 2
  std::int64_t size = -1;                           // the original size; -1: that of `data`
  std::optional<std::uint16_t> crc = std::nullopt;  // the data's by default
  std::uint16_t mode = 0;                           // a Unix mode where not 0
  bool badHeaderSum = false;
};

// One member's header and data; an archive is its members and a 0 byte.
inline std::string rawLhaMember(const RawLhaMember& member, std::time_t modified) {
  const std::uint64_t size =
      member.size >= 0 ? static_cast<std::uint64_t>(member.size) : member.data.size();
  const std::uint16_t crc = member.crc.value_or(crc16Of(member.data));
  std::string header;
  if (member.level == 0) {
    std::string body = member.method;
    putLittle(body, member.data.size(), 4);
    putLittle(body, size, 4);
    putLittle(body, kDosNoonOf1993, 4);
    body += '\x20';  // attribute
    body += '\0';    // level
    body += static_cast<char>(member.name.size());
    body += member.name;
    putLittle(body, crc, 2);
    if (member.mode != 0) {  // the extension a Unix writer adds: its time, mode and owner
      body += "U";
      body += '\0';
      putLittle(body, static_cast<std::uint64_t>(modified), 4);
      putLittle(body, member.mode, 2);
      putLittle(body, 0, 4);
    }
    unsigned sum = 0;
    for (const char c : body) sum += static_cast<unsigned char>(c);
    if (member.badHeaderSum) sum ^= 0x5a;
    header += static_cast<char>(body.size());
    header += static_cast<char>(sum & 0xff);
    header += body;
    return header + member.data;
  }
  const auto extension = [](int type, const std::string& data) {
    std::string out;
    putLittle(out, 3 + data.size(), 2);
    out += static_cast<char>(type);
    return out + data;
  };
  std::string extensions = extension(0x01, member.name);
  if (member.mode != 0) {
    std::string mode;
    putLittle(mode, member.mode, 2);
    extensions += extension(0x50, mode);
  }
  extensions += std::string(2, '\0');
  const auto withCrc = [&](std::uint16_t headerCrc) {
    std::string out;
    std::string crcField;
    putLittle(crcField, headerCrc, 2);
    const std::string all = extension(0x00, crcField) + extensions;
    putLittle(out, 24 + all.size(), 2);
    out += member.method;
    putLittle(out, member.data.size(), 4);
    putLittle(out, size, 4);
    putLittle(out, static_cast<std::uint64_t>(modified), 4);
    out += '\x20';
    out += '\x02';
    putLittle(out, crc, 2);
    out += 'U';
    return out + all;
  };
  std::uint16_t headerCrc = crc16Of(withCrc(0));
  if (member.badHeaderSum) headerCrc ^= 0x5a5a;
  return withCrc(headerCrc) + member.data;
}

inline std::string rawLha(const std::vector<RawLhaMember>& members, std::time_t modified) {
  std::string out;
  for (const RawLhaMember& member : members) out += rawLhaMember(member, modified);
  return out + '\0';
}

}  // namespace morvantic::list
