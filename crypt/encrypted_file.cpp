#include "crypt/encrypted_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "crypt/des.h"

namespace {

using Block = std::array<unsigned char, 8>;

constexpr std::size_t kKeyLength = 8;

// What read_encrypted_line carries from one call to the next, besides the
// caller's count of unread bytes.
struct LineReaderState {
  Block block{};               // the block deciphered last
  bool payload_ended = false;  // a zero byte ended the payload
  bool inside_line = false;    // the unread bytes continue a line cut at max_length
};
LineReaderState line_reader;

const unsigned char* key_bytes(std::string_view key) { return reinterpret_cast<const unsigned char*>(key.data()); }

bool write_block(std::FILE* file, std::string_view key, const Block& plain) {
  Block cipher{};
  des_encrypt_block(plain.data(), cipher.data(), key_bytes(key));
  return std::fwrite(cipher.data(), 1, cipher.size(), file) == cipher.size();
}

// False when fewer than 8 bytes could be read.
bool read_block(std::FILE* file, std::string_view key, Block& plain) {
  Block cipher{};
  if (std::fread(cipher.data(), 1, cipher.size(), file) != cipher.size()) return false;
  des_decrypt_block(cipher.data(), plain.data(), key_bytes(key));
  return true;
}

// Writes `bytes` as blocks, the last one zero-filled.
bool write_blocks(std::FILE* file, std::string_view key, std::string_view bytes) {
  bool written = true;
  for (std::size_t offset = 0; offset < bytes.size(); offset += 8) {
    Block plain{};
    const std::size_t count = std::min<std::size_t>(8, bytes.size() - offset);
    std::memcpy(plain.data(), bytes.data() + offset, count);
    written = write_block(file, key, plain) && written;
  }
  return written;
}

}  // namespace

bool write_encrypted_header(std::FILE* file, std::string_view key) {
  if (key.size() != kKeyLength) return false;
  Block magic{};
  std::memcpy(magic.data(), kEncryptedFileMagic, magic.size());
  return write_block(file, key, magic);
}

bool check_encrypted_header(std::FILE* file, std::string_view key) {
  if (key.size() != kKeyLength) return false;
  Block plain{};
  if (!read_block(file, key, plain)) return false;
  return std::memcmp(plain.data(), kEncryptedFileMagic, plain.size()) == 0;
}

bool write_password_block(std::FILE* file, std::string_view key, std::string_view password) {
  if (key.size() != kKeyLength || password.size() > INT32_MAX - 2) return false;
  const auto length = static_cast<std::uint32_t>(password.size());
  Block length_block{};
  for (int i = 0; i < 4; ++i) length_block[i] = static_cast<unsigned char>(length >> (8 * i));
  const bool length_written = write_block(file, key, length_block);

  std::string section;
  section.reserve(password.size() + 2);
  section += '@';
  section += password;
  section += '#';
  return write_blocks(file, key, section) && length_written;
}

std::optional<std::string> read_password_block(std::FILE* file, std::string_view key,
                                               std::optional<std::string_view> expected) {
  line_reader = LineReaderState{};
  if (key.size() != kKeyLength) return std::nullopt;

  Block length_block{};
  if (!read_block(file, key, length_block)) return std::nullopt;
  std::uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(length_block[i]) << (8 * i);
  const auto length = static_cast<std::int32_t>(raw);
  if (length < 0) return std::nullopt;

  // The section grows only as its blocks are actually read, so a length that
  // the file cannot hold ends in a short read, not in a huge allocation.
  const std::int64_t section_length = std::int64_t{length} + 2;
  std::string section;
  for (std::int64_t offset = 0; offset < section_length; offset += 8) {
    Block plain{};
    if (!read_block(file, key, plain)) return std::nullopt;
    section.append(reinterpret_cast<const char*>(plain.data()), plain.size());
  }

  const std::string_view stored = std::string_view(section).substr(1, static_cast<std::size_t>(length));
  if (expected) {
    if (stored.size() != expected->size() || section[0] != '@' || stored != *expected ||
        section[static_cast<std::size_t>(length) + 1] != '#')
      return std::nullopt;
  }
  return std::string(stored.substr(0, stored.find('\0')));
}

bool write_encrypted_text(std::FILE* file, std::string_view key, std::string_view text) {
  if (key.size() != kKeyLength) return false;
  return write_blocks(file, key, text.substr(0, text.find('\0')));
}

int read_encrypted_line(std::FILE* file, std::string_view key, int& unread_count, std::string& line,
                        std::size_t max_length) {
  line.clear();
  if (key.size() != kKeyLength || max_length == 0 || line_reader.payload_ended) {
    unread_count = 0;
    return 0;
  }

  // Where the bytes of the carried block start, and whether a carriage
  // return there is dropped.
  int position = 8;
  bool drop_carriage_return = !line_reader.inside_line;
  if (unread_count > 0 && unread_count < 8) position = 8 - unread_count;
  line_reader.inside_line = false;
  unread_count = 0;

  for (;;) {
    if (position == 8) {
      // A full piece ends here; the next block is read by the next call.
      if (line.size() == max_length) return static_cast<int>(line.size());
      if (!read_block(file, key, line_reader.block)) break;
      position = 0;
      drop_carriage_return = true;
    }
    if (drop_carriage_return && line_reader.block[position] == '\r') ++position;
    drop_carriage_return = false;

    for (; position < 8; ++position) {
      const unsigned char byte = line_reader.block[position];
      if (byte == '\0') {
        line_reader.payload_ended = true;
        return static_cast<int>(line.size());
      }
      if (line.size() == max_length) {
        unread_count = 8 - position;
        line_reader.inside_line = true;
        return static_cast<int>(line.size());
      }
      line += static_cast<char>(byte);
      if (byte == '\n') {
        unread_count = 7 - position;
        return static_cast<int>(line.size());
      }
    }
  }
  return static_cast<int>(line.size());
}
