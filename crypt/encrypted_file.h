// The encrypted-file format shared by zelk and zelk_encrypt.
//
// A file is a sequence of 8-byte blocks, each enciphered on its own with
// single DES under the 8-byte key of its kind (crypt/file_keys.h). Plain
// contents, in file order:
//   - the magic "ZELK_EN1";
//   - the password length L, 32-bit little-endian signed, and 4 zero bytes;
//   - '@', the L password bytes, '#', zero-filled to a whole block;
//   - the payload text, 8 bytes a block, the last block zero-filled.
// The payload has no length field: it ends at its first zero byte or at the
// end of the file.
//
// The order of calls: a writer calls write_encrypted_header,
// write_password_block, then writes the payload; a reader calls
// check_encrypted_header, read_password_block, then reads the payload.
// Every operation works on the file position it finds, prints nothing and
// reports by its result. `key` is the 8-byte key text; a key of another
// length makes every operation fail.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char kEncryptedFileMagic[] = "ZELK_EN1";

// The longest piece of a payload line that read_encrypted_line hands back by
// default: what a 4096-byte line buffer holds, as for the lines of a plain
// control file.
inline constexpr std::size_t kEncryptedLineLimit = 4095;

// Writes the magic block. True when the whole block was written.
bool write_encrypted_header(std::FILE* file, std::string_view key);

// Reads one block: true when it deciphers to exactly the magic; false for
// another block, a wrong key, or fewer than 8 bytes.
bool check_encrypted_header(std::FILE* file, std::string_view key);

// Writes the length block and the password blocks. True when all was written.
bool write_password_block(std::FILE* file, std::string_view key, std::string_view password);

// Reads the length block and the password blocks and returns the stored
// password (up to a zero byte among its bytes, if any). Nullopt when a block
// is short (the file ends early, also for a length larger than the file can
// hold) or the length is negative; with `expected`, also unless the section
// holds exactly '@', the expected bytes and '#'. Starts a new payload for
// read_encrypted_line.
std::optional<std::string> read_password_block(std::FILE* file, std::string_view key,
                                               std::optional<std::string_view> expected = std::nullopt);

// Writes the text's bytes up to its first zero byte as payload blocks, the
// last one zero-filled; an empty text writes nothing. True when all was
// written.
bool write_encrypted_text(std::FILE* file, std::string_view key, std::string_view text);

// Reads the next payload line into `line`, with its line feed when it has
// one, and returns its length; 0 when the payload has ended. `unread_count`
// belongs to the caller: 0 right after read_password_block, then passed back
// unchanged; it counts the deciphered bytes that the last call left for the
// next one (0 to 7). A carriage return that is the first byte of a block, or
// the first byte left over after a line feed, is dropped; others stay.
// A line longer than `max_length` comes back in pieces of `max_length`
// bytes. Only one payload can be read line by line at a time.
int read_encrypted_line(std::FILE* file, std::string_view key, int& unread_count, std::string& line,
                        std::size_t max_length = kEncryptedLineLimit);
