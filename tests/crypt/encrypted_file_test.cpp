// The encrypted-file format: header, password section, payload writer and
// line reader, on files made in memory and on reference files.
#include "crypt/encrypted_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypt/des.h"
#include "tests/support/files.h"

namespace {

// Both keys are eight characters long, the only length the writers accept. Each kind of file is
// checked under its own key.
const std::string kParameterKey = "wq7d2mZo";
const std::string kResultsKey = "tbsn9gvo";

// Deleter for the unique_ptr, so each temporary file is closed, and by tmpfile's rules removed,
// when its owner leaves scope.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Fills a temporary file with the given bytes and rewinds it, so the reader under test starts at
// the first byte.
FilePtr file_with(const std::string& bytes) {
  FilePtr file(std::tmpfile());
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

// Rewinds first, so the whole file is returned whatever position a writer left. The position is
// left at the end.
std::string contents(std::FILE* file) {
  std::rewind(file);
  std::string bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes += static_cast<char>(c);
  return bytes;
}

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Enciphers plain bytes block by block, the last block zero-filled, with the
// cipher alone: the layouts below are built by hand, not by the code under test.
std::string encipher(std::string plain, const std::string& key) {
  // Rounds up to whole blocks: 5 bytes become 8, 16 stay 16, and an empty string stays empty.
  plain.resize((plain.size() + 7) / 8 * 8, '\0');
  std::string out(plain.size(), '\0');
  for (std::size_t i = 0; i < plain.size(); i += 8)
    des_encrypt_block(bytes_of(plain) + i, reinterpret_cast<unsigned char*>(out.data()) + i, bytes_of(key));
  return out;
}

std::string decipher(const std::string& cipher, const std::string& key) {
  // A trailing partial block is dropped: 12 bytes give 8 plain bytes, and 7 give none.
  std::string out(cipher.size() / 8 * 8, '\0');
  for (std::size_t i = 0; i < out.size(); i += 8)
    des_decrypt_block(bytes_of(cipher) + i, reinterpret_cast<unsigned char*>(out.data()) + i, bytes_of(key));
  return out;
}

std::string zero_filled(std::string s) {
  s.resize((s.size() + 7) / 8 * 8, '\0');
  return s;
}

// The 32-bit value goes into the first four bytes, lowest byte first, followed by four zero bytes.
// 3 gives 03 00 00 00 00 00 00 00, and -1 gives FF FF FF FF followed by four zeros.
std::string length_block(std::int32_t length) {
  const auto raw = static_cast<std::uint32_t>(length);
  std::string block(8, '\0');
  for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(raw >> (8 * i));
  return block;
}

// The plain layout of a password section.
std::string password_section(const std::string& password) {
  // For "secret" this is the length block plus "@secret#", which fills exactly one more block: 16
  // bytes in all.
  return length_block(static_cast<std::int32_t>(password.size())) + zero_filled("@" + password + "#");
}

TEST(EncryptedHeader, WrittenMagicIsRecognisedOnlyUnderItsKey) {
  FilePtr file(std::tmpfile());
  ASSERT_TRUE(write_encrypted_header(file.get(), kResultsKey));
  const std::string bytes = contents(file.get());
  // The header is a single block, enciphered under the key given to the writer.
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_EQ(decipher(bytes, kResultsKey), "ZELK_EN1");

  struct Case {
    std::string file_bytes;
    std::string key;
    bool recognised;
  };
  const Case cases[] = {
      {bytes, kResultsKey, true},
      {bytes, kParameterKey, false},     // the other kind of file
      {"ZELK_EN1", kResultsKey, false},  // plain, not enciphered
      {encipher("ZELK_EN2", kResultsKey), kResultsKey, false},
      {bytes.substr(0, 7), kResultsKey, false},  // short header
      {"", kResultsKey, false},
  };
  // Each case gets its own file positioned at byte 0, so one failing check leaves no stray
  // position for the next.
  for (const Case& c : cases) {
    FilePtr f = file_with(c.file_bytes);
    EXPECT_EQ(check_encrypted_header(f.get(), c.key), c.recognised) << c.file_bytes.size() << " bytes";
  }
}

TEST(PasswordSection, LayoutAndReadBackForLengthsAroundBlockEdges) {
  // '@' + password + '#' fills one block up to 6 characters, two up to 14.
  for (const std::string password : {"", "abcdef", "abcdefg", "abcdefgh", "abcdefghijklmn", "abcdefghijklmno"}) {
    SCOPED_TRACE("password of " + std::to_string(password.size()));
    FilePtr file(std::tmpfile());
    ASSERT_TRUE(write_password_block(file.get(), kParameterKey, password));
    const std::string bytes = contents(file.get());
    // After the 8-byte length block come length plus 2 bytes, rounded up to blocks. "abcdefg"
    // needs 9 bytes, so two blocks and 24 bytes in all; the empty password needs one block, 16
    // bytes.
    EXPECT_EQ(bytes.size(), 8 + 8 * ((password.size() + 2 + 7) / 8));
    EXPECT_EQ(decipher(bytes, kParameterKey), password_section(password));

    std::rewind(file.get());
    EXPECT_EQ(read_password_block(file.get(), kParameterKey, password), password);
    EXPECT_EQ(std::fgetc(file.get()), EOF);  // the section was read to its end
    // The same section, read again with no expected password, must still return it.
    std::rewind(file.get());
    EXPECT_EQ(read_password_block(file.get(), kParameterKey), password);
  }
}

TEST(PasswordSection, ExpectedPasswordMustMatchExactly) {
  FilePtr file(std::tmpfile());
  write_password_block(file.get(), kResultsKey, "abc");
  struct Case {
    std::optional<std::string> expected;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"abc", "abc"},       {std::nullopt, "abc"},  {"abd", std::nullopt},
      {"ab", std::nullopt}, {"abcd", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::rewind(file.get());
    // An empty optional asks for no comparison. Otherwise the stored password must equal this one
    // exactly, so a prefix, a longer string or the empty string is refused.
    std::optional<std::string_view> expected;
    if (c.expected) expected = *c.expected;
    EXPECT_EQ(read_password_block(file.get(), kResultsKey, expected), c.result) << c.expected.value_or("(none)");
  }

  // Bytes above 127 are stored and compared as they stand.
  FilePtr high(std::tmpfile());
  write_password_block(high.get(), kResultsKey, "r\xfc\xe4k");
  std::rewind(high.get());
  EXPECT_EQ(read_password_block(high.get(), kResultsKey, "r\xfc\xe4k"), "r\xfc\xe4k");
}

TEST(PasswordSection, DamagedSectionsReadAsMissing) {
  struct Case {
    const char* name;
    std::string plain;  // the section's plain blocks
    std::optional<std::string> without_expected;
    std::optional<std::string> with_expected_abc;
  };
  const Case cases[] = {
      {"negative length", length_block(-1) + zero_filled("@#"), std::nullopt, std::nullopt},
      {"most negative length", length_block(INT32_MIN) + zero_filled("@abc#"), std::nullopt, std::nullopt},
      // A length far beyond the file: the file ends first, nothing huge is allocated.
      {"length beyond the file", length_block(INT32_MAX) + zero_filled("@abc#"), std::nullopt, std::nullopt},
      {"fewer blocks than the length needs", length_block(10) + zero_filled("@abc#"), std::nullopt, std::nullopt},
      {"no password blocks", length_block(3), std::nullopt, std::nullopt},
      {"no '@'", length_block(3) + zero_filled("xabc#"), "abc", std::nullopt},
      {"no '#'", length_block(3) + zero_filled("@abcx"), "abc", std::nullopt},
      {"zero byte inside", length_block(3) + zero_filled(std::string("@a\0c#", 5)), "a", std::nullopt},
  };
  // Rows lacking '@' or '#' still yield "abc" when no password is expected, but fail the check
  // against "abc". The zero byte cuts the password to "a".
  for (const Case& c : cases) {
    // Each damaged layout is enciphered by hand and read twice: first with no expectation, then
    // expecting "abc".
    FilePtr file = file_with(encipher(c.plain, kParameterKey));
    EXPECT_EQ(read_password_block(file.get(), kParameterKey), c.without_expected) << c.name;
    std::rewind(file.get());
    EXPECT_EQ(read_password_block(file.get(), kParameterKey, "abc"), c.with_expected_abc) << c.name;
  }
}

TEST(EncryptedFile, TruncatedFiles) {
  // A whole file: magic, a 6-character password in one block, one payload block.
  const std::string whole = encipher("ZELK_EN1" + password_section("secret") + "K 2\n", kResultsKey);
  // 8 bytes of magic, 8 of length, "@secret#" filling one block exactly, and "K 2\n" zero-filled
  // to one payload block make 32 bytes.
  ASSERT_EQ(whole.size(), 32u);
  struct Case {
    std::size_t size;
    bool header;
    bool password;
  };
  // Cuts at 12 and 20 fall inside the length block and the password block, 24 comes right after
  // the password section, and 28 falls inside the payload block.
  const Case cases[] = {{0, false, false}, {8, true, false}, {12, true, false},
                        {20, true, false}, {24, true, true}, {28, true, true}};
  for (const Case& c : cases) {
    FilePtr file = file_with(whole.substr(0, c.size));
    EXPECT_EQ(check_encrypted_header(file.get(), kResultsKey), c.header) << c.size << " bytes";
    if (!c.header) continue;
    EXPECT_EQ(read_password_block(file.get(), kResultsKey, "secret").has_value(), c.password) << c.size << " bytes";
    if (!c.password) continue;
    // A truncated payload block is no payload.
    int unread = 0;
    std::string line;
    EXPECT_EQ(read_encrypted_line(file.get(), kResultsKey, unread, line), 0) << c.size << " bytes";
  }
}

TEST(EncryptedText, PayloadBlocksAreZeroFilled) {
  struct Case {
    std::string text;
    std::string plain_payload;
  };
  const Case cases[] = {
      {"", ""},
      {"0123456789abcdef", "0123456789abcdef"},  // whole blocks: no padding block
      {"0123456789abcdefghij", std::string("0123456789abcdefghij\0\0\0\0", 24)},
      {std::string("ab\0cd", 5), std::string("ab\0\0\0\0\0\0", 8)},  // a text ends at its zero byte
  };
  for (const Case& c : cases) {
    FilePtr file(std::tmpfile());
    // For the zero-byte case only "ab" is written, in one zero-filled block. The empty text writes
    // no block at all.
    EXPECT_TRUE(write_encrypted_text(file.get(), kResultsKey, c.text));
    EXPECT_EQ(decipher(contents(file.get()), kResultsKey), c.plain_payload) << c.text.size() << " bytes";
  }
}

// Reads every line of a payload laid out by hand after a password section.
std::vector<std::string> payload_lines(const std::string& payload, std::size_t max_length = kEncryptedLineLimit) {
  // The password "pw" is read without an expectation first, which leaves the file at the first
  // payload block.
  FilePtr file = file_with(encipher(password_section("pw") + payload, kParameterKey));
  EXPECT_TRUE(read_password_block(file.get(), kParameterKey).has_value());
  std::vector<std::string> lines;
  // The caller keeps unread from call to call. The checks below hold it between 0 and 7, less than
  // one block.
  int unread = 0;
  std::string line;
  for (int n; (n = read_encrypted_line(file.get(), kParameterKey, unread, line, max_length)) != 0;) {
    EXPECT_EQ(static_cast<std::size_t>(n), line.size());
    EXPECT_GE(unread, 0);
    EXPECT_LE(unread, 7);
    lines.push_back(line);
    // The cap of 100 lines stops a reader that never returns 0 from looping forever.
    if (lines.size() > 100) break;
  }
  // The end stays the end.
  EXPECT_EQ(read_encrypted_line(file.get(), kParameterKey, unread, line, max_length), 0);
  EXPECT_EQ(line, "");
  return lines;
}

TEST(EncryptedLines, LinesAcrossBlocks) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string payload;
    Lines lines;
  };
  const Case cases[] = {
      {"lines carried over block ends",
       "K 2\nD_MIN 0.1\nEND GLOBAL_PARAMETERS\n",
       {"K 2\n", "D_MIN 0.1\n", "END GLOBAL_PARAMETERS\n"}},
      {"exactly two blocks", "1234567\nabcdefg\n", {"1234567\n", "abcdefg\n"}},
      {"empty line among the carried bytes", "abcdef\n\nxy\n", {"abcdef\n", "\n", "xy\n"}},
      {"empty line opening a block", "1234567\n\n\nz\n", {"1234567\n", "\n", "\n", "z\n"}},
      {"last line without line feed", "ab\ncd", {"ab\n", "cd"}},
      {"empty payload", "", {}},
      {"carriage return inside a block stays", "a\r\nb\n", {"a\r\n", "b\n"}},
      {"carriage return opening a block is dropped", "1234567X\r\nnext\n", {"1234567X\n", "next\n"}},
      {"carriage return opening the carried bytes is dropped", "abc\n\rdef\n", {"abc\n", "def\n"}},
      {"a zero byte ends the payload", std::string("ab\n\0cd\nef\n", 10), {"ab\n"}},
      {"a zero byte ends a line", std::string("abc\0\0\0\0\0xy\n", 11), {"abc"}},
  };
  // Each case goes through payload_lines, which also checks that the end, once reached, keeps
  // returning 0 with an empty line.
  for (const Case& c : cases) EXPECT_EQ(payload_lines(c.payload), c.lines) << c.name;
}

TEST(EncryptedLines, LongLinesComeInPieces) {
  using Lines = std::vector<std::string>;
  // With a limit of 10, a 25-character line comes back as two pieces of 10 and then the remaining
  // 5 with its line feed.
  EXPECT_EQ(payload_lines("abcdefghijklmnopqrstuvwxy\nz\n", 10), (Lines{"abcdefghij", "klmnopqrst", "uvwxy\n", "z\n"}));
  // A piece ending just before the line feed leaves it as a line of its own.
  EXPECT_EQ(payload_lines("abc\nd\n", 3), (Lines{"abc", "\n", "d\n"}));
  // A carriage return right after a cut belongs to the line and stays.
  EXPECT_EQ(payload_lines("abc\rde\n", 3), (Lines{"abc", "\rde", "\n"}));

  // Under the default limit, the first piece holds kEncryptedLineLimit characters and the rest
  // arrives with the line feed before "K 2\n".
  const std::string long_line(5000, 'x');
  EXPECT_EQ(
      payload_lines(long_line + "\nK 2\n"),
      (Lines{std::string(kEncryptedLineLimit, 'x'), std::string(5000 - kEncryptedLineLimit, 'x') + "\n", "K 2\n"}));
}

TEST(EncryptedLines, ANewPasswordSectionStartsANewPayload) {
  // A payload that ended at a zero byte does not end the next one.
  EXPECT_EQ(payload_lines(std::string("a\n\0b\n", 5)), std::vector<std::string>{"a\n"});
  EXPECT_EQ(payload_lines("c\nd\n"), (std::vector<std::string>{"c\n", "d\n"}));
}

TEST(EncryptedFile, ReferenceFilesMatchTheWriterAndReader) {
  const auto dir = test_support::test_data_dir() / "crypt";

  // The parameter file, made by an independent DES from the plain layout.
  const std::string parameters = test_support::read_file(dir / "parameters.txt");
  FilePtr written(std::tmpfile());
  write_encrypted_header(written.get(), kParameterKey);
  write_password_block(written.get(), kParameterKey, "Zelk pw 9");
  write_encrypted_text(written.get(), kParameterKey, parameters);
  // The writer must reproduce the reference bytes exactly: header, password section and
  // zero-filled payload.
  EXPECT_EQ(contents(written.get()), test_support::read_file(dir / "parameters.enc"));

  FilePtr file = file_with(test_support::read_file(dir / "parameters.enc"));
  ASSERT_TRUE(check_encrypted_header(file.get(), kParameterKey));
  EXPECT_EQ(read_password_block(file.get(), kParameterKey), "Zelk pw 9");
  std::string joined;
  std::string line;
  int unread = 0;
  while (read_encrypted_line(file.get(), kParameterKey, unread, line) != 0) joined += line;
  EXPECT_EQ(joined, parameters);

  // A results file as zelk writes it.
  FilePtr results(std::tmpfile());
  write_encrypted_header(results.get(), kResultsKey);
  write_password_block(results.get(), kResultsKey, "Zelk pw 9");
  write_encrypted_text(results.get(), kResultsKey, test_support::read_file(dir / "results_padded.txt"));
  // A second reference, under the other key, checks the writer alone.
  EXPECT_EQ(contents(results.get()), test_support::read_file(dir / "results_padded.enc"));
}

TEST(EncryptedFile, KeysOfAnotherLengthAreRefused) {
  FilePtr file(std::tmpfile());
  // A 5-character key, a 9-character key and an empty key are each refused before anything is
  // written, so the file stays empty.
  EXPECT_FALSE(write_encrypted_header(file.get(), "short"));
  EXPECT_FALSE(write_password_block(file.get(), "ninechars", "pw"));
  EXPECT_FALSE(write_encrypted_text(file.get(), "", "text"));
  EXPECT_EQ(contents(file.get()), "");
}

}  // namespace
