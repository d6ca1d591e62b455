// The DES block cipher against published test values and against a table of
// random blocks enciphered by two independent implementations.
#include "crypt/des.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

using Block = std::array<unsigned char, 8>;

// Reads the first 16 hex digits, two per byte and in order, so "0123456789ABCDEF" gives the bytes
// 0x01, 0x23 and so on up to 0xEF. std::stoi with base 16 accepts either letter case.
Block from_hex(const std::string& hex) {
  Block block{};
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return block;
}

struct Vector {
  std::string key;
  std::string plain;
  std::string cipher;
};

Block encrypt(const Block& key, const Block& plain) {
  Block out{};
  des_encrypt_block(plain.data(), out.data(), key.data());
  return out;
}

Block decrypt(const Block& key, const Block& cipher) {
  Block out{};
  des_decrypt_block(cipher.data(), out.data(), key.data());
  return out;
}

// Checks one row in both directions under the same key: enciphering the plain block must give the
// cipher block, and deciphering the cipher block must give the plain block back. The failure
// message names the hex strings of the row.
void expect_vector(const Vector& v) {
  const Block key = from_hex(v.key);
  EXPECT_EQ(encrypt(key, from_hex(v.plain)), from_hex(v.cipher)) << v.key << " " << v.plain;
  EXPECT_EQ(decrypt(key, from_hex(v.cipher)), from_hex(v.plain)) << v.key << " " << v.cipher;
}

// Every non-empty line that does not open with '#' holds three whitespace-separated hex fields:
// key, plain block and cipher block.
std::vector<Vector> random_table() {
  std::ifstream in(test_support::test_data_dir() / "crypt" / "des_random_blocks.txt");
  std::vector<Vector> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Vector v;
    fields >> v.key >> v.plain >> v.cipher;
    table.push_back(v);
  }
  return table;
}

TEST(Des, PublishedTestValues) {
  const Vector published[] = {
      {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},  // the classic worked example
      {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},  // "Now is t"
      {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
      {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},  // variable plaintext
      {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},  // variable key
  };
  for (const Vector& v : published) expect_vector(v);
}

TEST(Des, AgreesWithReferenceImplementationsOnRandomBlocks) {
  const std::vector<Vector> table = random_table();
  // The count pins the whole table, so a file that is cut short or has lost lines fails here
  // instead of quietly testing fewer rows.
  ASSERT_EQ(table.size(), 300u);
  for (const Vector& v : table) expect_vector(v);
}

TEST(Des, ParityBitsOfTheKeyAreIgnored) {
  const std::vector<Vector> table = random_table();
  for (std::size_t row = 0; row < 20; ++row) {
    Block key = from_hex(table[row].key);
    // Flipping the low bit of every key byte changes only the DES parity bits, so the row's cipher
    // block must stay the same.
    for (unsigned char& byte : key) byte ^= 1;
    EXPECT_EQ(encrypt(key, from_hex(table[row].plain)), from_hex(table[row].cipher));
  }
}

TEST(Des, RoundKeysFollowTheKeyOfEachCall) {
  // The key schedule is rebuilt for every block: alternating keys must not
  // leak into each other, and a null key reuses the last schedule.
  const std::vector<Vector> table = random_table();
  // Two passes over six rows with different keys: a schedule left over from one row would spoil
  // the result of the next.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t row = 0; row < 6; ++row) expect_vector(table[row]);
  }
  const Block key = from_hex(table[7].key);
  const Block plain = from_hex(table[7].plain);
  Block out{};
  des_block(plain.data(), out.data(), key.data(), false);
  const Block plain2 = from_hex(table[8].plain);
  // Enciphers row 8's plain block under row 7's key, so the expected value is computed here and
  // not taken from row 8's cipher column.
  des_block(plain2.data(), out.data(), nullptr, false);
  EXPECT_EQ(out, encrypt(key, plain2));
}

}  // namespace
