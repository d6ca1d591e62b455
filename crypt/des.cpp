/*
 * Enciphers and deciphers single 64-bit DES blocks on byte arrays that are read and written bit by
 * bit through get_bit and set_bit. When a key is given, des_block first rebuilds the 16 round keys
 * in the global des_round_keys: PC-1, a split into 28-bit halves C and D, cumulative left
 * rotations, and PC-2 for each round. It then applies the initial permutation, runs 16 Feistel
 * rounds through cipher_function, swaps the halves and applies the final permutation. Deciphering
 * follows the same path with the round keys taken in reverse order, and a call with a null key
 * reuses the keys left by the previous call.
 */
#include "crypt/des.h"

#include <cstring>

// Each round key's 48 bits fill bytes 0 to 5; byte 6 keeps the last 8 bits of D from before PC-2
// and is never read, since the key mixing XORs only 48 bits.
unsigned char des_round_keys[16][7] = {};

namespace {

// The standard's tables, 1-based bit numbers.
constexpr unsigned char kInitialPermutation[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                                   62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                                   57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                                   61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Inverse of kInitialPermutation: that table moves input bit 58 to position 1, and entry 58 here,
// which is 1, moves it back.
constexpr unsigned char kFinalPermutation[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                                 38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                                 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                                 34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48: each 4-bit group also takes the bits on either side of it, wrapping from
// 32 to 1 at both ends.
constexpr unsigned char kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                          12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                          22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr unsigned char kPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Leaves out bits 8, 16, ..., 64 of the key, so only 56 of its bits affect the cipher.
constexpr unsigned char kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};

constexpr unsigned char kPermutedChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                                26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                                51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so C and D are back at their starting values after round 16.
constexpr int kLeftShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr unsigned char kSubstitution[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                                                    {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                                                    {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                                                    {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                                                   {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                                                    {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                                                    {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                                                    {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                                                   {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                                                    {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                                                    {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                                                    {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                                                   {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                                                    {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                                                    {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                                                    {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                                                   {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                                                    {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                                                    {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                                                    {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                                                   {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                                                    {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                                                    {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                                                    {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                                                   {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                                                    {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                                                    {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                                                    {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                                                   {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                                                    {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                                                    {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                                                    {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Bit n of a bit string (0 or 1).
int get_bit(const unsigned char* bits, int n) { return (bits[n / 8] >> (7 - n % 8)) & 1; }

// Sets bit n of a bit string to `value` (0 or not).
void set_bit(unsigned char* bits, int n, int value) {
  // Bit n lives in byte n / 8, counted from the most significant end: n = 10 gives byte 1 and mask
  // 0x20.
  const unsigned char mask = static_cast<unsigned char>(0x80u >> (n % 8));
  if (value != 0)
    bits[n / 8] = static_cast<unsigned char>(bits[n / 8] | mask);
  else
    bits[n / 8] = static_cast<unsigned char>(bits[n / 8] & ~mask);
}

// out bit i = a bit i XOR b bit i for the first n bits.
void xor_bits(const unsigned char* a, const unsigned char* b, unsigned char* out, int n) {
  // out may be a or b itself, because bit i is read before it is written and no later bit has been
  // touched by then.
  for (int i = 0; i < n; ++i) set_bit(out, i, get_bit(a, i) ^ get_bit(b, i));
}

// Rotates the first n bits left by `count` places.
void rotate_bits_left(unsigned char* bits, int n, int count) {
  // Bits from n on are left as they are, so a 28-bit half held in an 8-byte buffer rotates on its
  // own.
  for (int step = 0; step < count; ++step) {
    const int first = get_bit(bits, 0);
    for (int i = 0; i < n - 1; ++i) set_bit(bits, i, get_bit(bits, i + 1));
    set_bit(bits, n - 1, first);
  }
}

// Copies `count` bits of `from`, starting at bit `first`, to bits 0.. of `to`.
void copy_bits(const unsigned char* from, int first, unsigned char* to, int count) {
  for (int i = 0; i < count; ++i) set_bit(to, i, get_bit(from, first + i));
}

void make_round_keys(const unsigned char* key) {
  // Eight bytes, because des_permute copies and writes within an 8-byte buffer.
  unsigned char cd[8];
  std::memcpy(cd, key, 8);
  des_permute(cd, kPermutedChoice1, 56);
  unsigned char c[8] = {};
  unsigned char d[8] = {};
  // C takes bits 0 to 27 of the permuted key and D takes bits 28 to 55; bits 56 to 63 still hold
  // the raw last key byte and are dropped here.
  copy_bits(cd, 0, c, 28);
  copy_bits(cd, 28, d, 28);
  for (int round = 0; round < 16; ++round) {
    // The rotations accumulate across rounds, so the third round uses each half rotated by 1 + 1 +
    // 2 = 4 places from its start.
    rotate_bits_left(c, 28, kLeftShifts[round]);
    rotate_bits_left(d, 28, kLeftShifts[round]);
    unsigned char joined[8] = {};
    for (int i = 0; i < 28; ++i) {
      set_bit(joined, i, get_bit(c, i));
      set_bit(joined, 28 + i, get_bit(d, i));
    }
    des_permute(joined, kPermutedChoice2, 48);
    std::memcpy(des_round_keys[round], joined, 7);
  }
}

// The cipher function f(R, K): expansion, key mixing, S-boxes, P.
void cipher_function(const unsigned char* right, const unsigned char* round_key, unsigned char* out) {
  unsigned char expanded[8] = {};
  // Only the 32 input bits are needed; des_permute copies the buffer before writing, so the 48
  // expanded bits can overwrite it in place.
  std::memcpy(expanded, right, 4);
  des_permute(expanded, kExpansion, 48);
  xor_bits(expanded, round_key, expanded, 48);
  unsigned char substituted[8] = {};
  for (int box = 0; box < 8; ++box) {
    const int first = 6 * box;
    // The outer bits choose the row and the middle four choose the column: 011011 gives row 1 and
    // column 13, and box 0 yields 5.
    const int row = 2 * get_bit(expanded, first) + get_bit(expanded, first + 5);
    int column = 0;
    for (int i = 1; i <= 4; ++i) column = 2 * column + get_bit(expanded, first + i);
    const int value = kSubstitution[box][row][column];
    // Writes the 4-bit result most significant bit first, so box k fills bits 4k to 4k+3.
    for (int i = 0; i < 4; ++i) set_bit(substituted, 4 * box + i, (value >> (3 - i)) & 1);
  }
  des_permute(substituted, kPermutation, 32);
  std::memcpy(out, substituted, 4);
}

}  // namespace

void des_permute(unsigned char* bits, const unsigned char* table, int n) {
  unsigned char scratch[8];
  std::memcpy(scratch, bits, 8);
  // The scratch copy is needed because table entries refer to bits that earlier steps may already
  // have overwritten in `bits`; entries are 1-based, hence the minus one, and bits from n on stay
  // as they were.
  for (int i = 0; i < n; ++i) set_bit(bits, i, get_bit(scratch, table[i] - 1));
}

void des_block(const unsigned char* input, unsigned char* output, const unsigned char* key, bool decrypt) {
  // Without a key, the round keys left by the previous call are used.
  if (key != nullptr) make_round_keys(key);

  unsigned char block[8];
  std::memcpy(block, input, 8);
  des_permute(block, kInitialPermutation, 64);
  unsigned char left[4];
  unsigned char right[4];
  std::memcpy(left, block, 4);
  std::memcpy(right, block + 4, 4);

  for (int round = 0; round < 16; ++round) {
    // Deciphering takes K16 first and K1 last; together with the final swap and permutation, this
    // undoes enciphering under the same key.
    const unsigned char* round_key = des_round_keys[decrypt ? 15 - round : round];
    unsigned char mixed[4];
    cipher_function(right, round_key, mixed);
    // Each round sets L to the old R and R to the old L XOR f(old R, round key).
    xor_bits(mixed, left, mixed, 32);
    std::memcpy(left, right, 4);
    std::memcpy(right, mixed, 4);
  }

  // The preoutput is R16 L16.
  std::memcpy(block, right, 4);
  std::memcpy(block + 4, left, 4);
  des_permute(block, kFinalPermutation, 64);
  std::memcpy(output, block, 8);
}

void des_encrypt_block(const unsigned char* input, unsigned char* output, const unsigned char* key) {
  // Passes the key on every call, so des_round_keys is rebuilt for each block.
  des_block(input, output, key, false);
}

void des_decrypt_block(const unsigned char* input, unsigned char* output, const unsigned char* key) {
  des_block(input, output, key, true);
}
