// Single DES on one 64-bit block, as the encrypted files of zelk use it:
// every block on its own (no chaining), 8 key bytes taken as they stand.
//
// Bit strings are byte arrays; bit 0 is the most significant bit of byte 0,
// bit 8 the most significant bit of byte 1, and so on, so the standard's
// 1-based tables apply to the bytes in memory order.
#pragma once

#include <cstddef>

// The 16 round keys of the key given last, 7 bytes each (48 bits used).
// Shared by every caller: calls of the cipher must not overlap.
extern unsigned char des_round_keys[16][7];

// Enciphers or deciphers the 8 bytes at `input` into the 8 bytes at
// `output` (separate buffers) under the 8 bytes at `key`.
void des_encrypt_block(const unsigned char* input, unsigned char* output, const unsigned char* key);
void des_decrypt_block(const unsigned char* input, unsigned char* output, const unsigned char* key);

// Rebuilds des_round_keys from `key` when it is not null, then enciphers
// (decrypt false) or deciphers (decrypt true) one block.
void des_block(const unsigned char* input, unsigned char* output, const unsigned char* key, bool decrypt);

// Replaces the first n/8 bytes of `bits` by the n bits whose bit i is the
// input's bit table[i] - 1. `bits` must hold 8 bytes.
void des_permute(unsigned char* bits, const unsigned char* table, int n);
