// The channel library's growable text, with a state word that records
// whether a string is usable. Memory comes from the library's allocator.
//
// States: created (new, untouched since), ok, null (received no text at some
// point; stays null for good), no memory (the text block could not be grown;
// unusable from then on). Created, ok and null are usable; every operation
// refuses an absent (null pointer) or unusable string and changes nothing.
// Positions are 1-based, 0 meaning not found. Modifying operations return 1
// on success and 0 on failure.
#pragma once

#include <cstdarg>
#include <cstdint>

inline constexpr std::int32_t kDstrCreated = 1000000;
inline constexpr std::int32_t kDstrOk = 0;
inline constexpr std::int32_t kDstrNull = -3;
inline constexpr std::int32_t kDstrNoMemory = -2;

struct DynString {
  char* text;              // always NUL-terminated
  std::uint32_t length;    // characters before the NUL
  std::uint32_t capacity;  // bytes of the text block; 16 at first, only ever doubled
  std::int32_t state;
};

DynString* dstr_new(const char* file, unsigned long line);
DynString* dstr_new_text(const char* text, const char* file, unsigned long line);
DynString* dstr_new_chars(const char* text, std::uint32_t count, const char* file, unsigned long line);
DynString* dstr_substring(const char* text, std::uint32_t first, std::uint32_t last, const char* file,
                          unsigned long line);
DynString* dstr_new_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
DynString* dstr_new_vformat(const char* format, va_list arguments, const char* file, unsigned long line)
    __attribute__((format(printf, 1, 0)));
DynString* dstr_new_unsigned(std::uint32_t number, const char* file, unsigned long line);
DynString* dstr_new_int(std::int32_t number, const char* file, unsigned long line);
DynString* dstr_new_real(double value, std::uint32_t decimals, const char* file, unsigned long line);
void dstr_free(DynString** s);

const char* dstr_text(const DynString* s);
std::uint32_t dstr_length(const DynString* s);
char* dstr_copy_text(const DynString* s, const char* file, unsigned long line);
int dstr_is_null(const DynString* s);
int dstr_is_usable(const DynString* s);
int dstr_error(const DynString* s);
int dstr_set_null(DynString* s);
int dstr_equals(const DynString* s, const char* text);
std::uint32_t dstr_find_char(const DynString* s, char c);
std::uint32_t dstr_find_last_char(const DynString* s, char c);
std::uint32_t dstr_find_text(const DynString* s, const char* text);

int dstr_assign(DynString* s, const char* text, std::uint32_t count, const char* file, unsigned long line);
int dstr_assign_text(DynString* s, const char* text, const char* file, unsigned long line);
int dstr_assign_dstr(DynString* s, const DynString* other, const char* file, unsigned long line);
int dstr_append(DynString* s, const char* text, std::uint32_t count, const char* file, unsigned long line);
int dstr_append_text(DynString* s, const char* text, const char* file, unsigned long line);
int dstr_append_dstr(DynString* s, const DynString* other, const char* file, unsigned long line);
int dstr_append_free(DynString* s, DynString** other, const char* file, unsigned long line);
int dstr_append_char(DynString* s, char c, const char* file, unsigned long line);
int dstr_append_newline(DynString* s, const char* file, unsigned long line);
int dstr_append_format(DynString* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dstr_append_vformat(DynString* s, const char* format, va_list arguments, const char* file, unsigned long line)
    __attribute__((format(printf, 2, 0)));
int dstr_append_unsigned(DynString* s, std::uint32_t number, const char* file, unsigned long line);
int dstr_append_int(DynString* s, std::int32_t number, const char* file, unsigned long line);
int dstr_append_real(DynString* s, double value, std::uint32_t decimals, const char* file, unsigned long line);
int dstr_remove_front(DynString* s, std::uint32_t count);
int dstr_remove_back(DynString* s, std::uint32_t count);
// Replaces up to `limit` occurrences (0: as many as s has characters) of
// `search` by `replacement`, searching on behind each inserted replacement.
int dstr_replace(DynString* s, const char* search, const char* replacement, std::uint32_t limit);
