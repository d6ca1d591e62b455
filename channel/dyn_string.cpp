/*
 * Growable, NUL-terminated text strings with a state flag, built on the library allocator. Every
 * operation first checks is_usable: a failed allocation sets the no-memory state, after which
 * reads give null or 0 and writes do nothing, while a null input sets the null state, which stays
 * usable and only marks the value. All assigning and appending ends in store, which grows the
 * block by doubling through grow. Formatting runs vsnprintf through format_into, retrying with
 * twice the capacity. Returned positions are 1-based, with 0 meaning not found, and the store and
 * append functions give 1 on success and 0 on failure.
 */
#include "channel/dyn_string.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "channel/allocator.h"

namespace {

// The first block of every new string; grow starts doubling from here when the capacity is 0.
constexpr std::uint32_t kInitialCapacity = 16;
// The largest capacity that the 32-bit capacity field can hold.
constexpr std::uint64_t kMaxCapacity = 0xFFFFFFFFu;

// The null state stays usable: it marks the value but still lets it be read and rewritten. Any
// other state, such as no memory, stops every operation.
bool is_usable(const DynString* s) {
  return s != nullptr && (s->state == kDstrCreated || s->state == kDstrOk || s->state == kDstrNull);
}

// Doubles the capacity until it holds `needed` bytes. A capacity that would
// no longer fit in 32 bits fails like a resize without a block.
bool grow(DynString* s, std::uint64_t needed, const char* file, unsigned long line) {
  // Example: capacity 16 and needed 40 double to 32 and then to 64.
  std::uint64_t capacity = s->capacity == 0 ? kInitialCapacity : s->capacity;
  while (capacity < needed) capacity *= 2;
  if (capacity > kMaxCapacity) {
    s->state = kDstrNoMemory;
    return false;
  }
  // No reallocation happens when the block is already large enough.
  if (capacity == s->capacity) return true;
  // When this fails, s keeps its old block and capacity but enters the no-memory state.
  void* block = ReallocateMemory(s->text, 1, static_cast<std::uint32_t>(capacity), kNoZeroFill, file, line);
  if (block == nullptr) {
    s->state = kDstrNoMemory;
    return false;
  }
  s->text = static_cast<char*>(block);
  s->capacity = static_cast<std::uint32_t>(capacity);
  return true;
}

// Stores `count` bytes of `text` at position `at` (0: assign, length:
// append). The text may lie inside s's own block, which can move on growth.
int store(DynString* s, const char* text, std::uint32_t count, std::uint32_t at, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  // A null text turns the string null and returns 0, leaving the old text in place.
  if (text == nullptr) {
    s->state = kDstrNull;
    return 0;
  }
  const std::uint64_t new_length = static_cast<std::uint64_t>(at) + count;
  const auto base = reinterpret_cast<std::uintptr_t>(s->text);
  const auto source = reinterpret_cast<std::uintptr_t>(text);
  // The source's offset is taken before growing because reallocation can move the block; memmove
  // then also copes with overlap, such as appending a string to itself.
  const bool inside = s->text != nullptr && source >= base && source < base + s->capacity;
  const std::uintptr_t offset = source - base;
  if (!grow(s, new_length + 1, file, line)) return 0;
  const char* from = inside ? s->text + offset : text;
  std::memmove(s->text + at, from, count);
  // store never writes past new_length, so assigning a shorter text cuts the old one at this
  // terminator.
  s->text[new_length] = '\0';
  s->length = static_cast<std::uint32_t>(new_length);
  return 1;
}

// Formats into s's block, doubling the capacity while the text does not fit.
bool format_into(DynString* s, const char* format, va_list arguments, const char* file, unsigned long line) {
  for (;;) {
    va_list copy;
    // vsnprintf consumes its argument list, so each try works on a fresh copy and the caller's
    // list stays at its start.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(s->text, s->capacity, format, copy);
    va_end(copy);
    // A negative length is an encoding error that no capacity would cure.
    if (length < 0) return false;
    // vsnprintf reports the full length without the terminator, and the text fits only when that
    // is below the capacity. Example: 20 characters in 16 bytes grow the block to 32, and the
    // format runs again.
    if (static_cast<std::uint32_t>(length) < s->capacity) {
      s->length = static_cast<std::uint32_t>(length);
      return true;
    }
    if (!grow(s, static_cast<std::uint64_t>(s->capacity) * 2, file, line)) return false;
  }
}

}  // namespace

DynString* dstr_new(const char* file, unsigned long line) {
  auto* s = static_cast<DynString*>(GetMemory(sizeof(DynString), 1, file, line));
  // If the text block cannot be allocated, the record itself is freed.
  s->text = static_cast<char*>(GetMemory(1, kInitialCapacity, file, line));
  if (s->text == nullptr) {
    FreeMemory(&s, file, line);
    return nullptr;
  }
  s->capacity = kInitialCapacity;
  s->length = 0;
  s->state = kDstrCreated;
  return s;
}

DynString* dstr_new_text(const char* text, const char* file, unsigned long line) {
  DynString* s = dstr_new(file, line);
  if (s != nullptr) dstr_assign_text(s, text, file, line);
  return s;
}

DynString* dstr_new_chars(const char* text, std::uint32_t count, const char* file, unsigned long line) {
  DynString* s = dstr_new(file, line);
  // A null text is passed with count 0, so store sets the null state without reading anything.
  if (s != nullptr) dstr_assign(s, text, text == nullptr ? 0 : count, file, line);
  return s;
}

// Positions are 1-based and inclusive. Example: "abcdef" with first 2 and last 4 gives "bcd", last
// 10 is cut to "bcdef", first 0 is read as 1, and first 7 or a last below first gives an empty
// string.
DynString* dstr_substring(const char* text, std::uint32_t first, std::uint32_t last, const char* file,
                          unsigned long line) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text);
  if (first == 0) first = 1;
  if (first > length || last < first) return dstr_new_text("", file, line);
  const std::size_t end = last > length ? length : last;
  return dstr_new_chars(text + first - 1, static_cast<std::uint32_t>(end - first + 1), file, line);
}

DynString* dstr_new_vformat(const char* format, va_list arguments, const char* file, unsigned long line) {
  if (format == nullptr) return nullptr;
  DynString* s = dstr_new(file, line);
  // A format that vsnprintf rejects, or one that would outgrow the capacity limit, frees the new
  // string.
  if (s != nullptr && !format_into(s, format, arguments, file, line)) dstr_free(&s);
  return s;
}

DynString* dstr_new_format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  DynString* s = dstr_new_vformat(format, arguments, nullptr, 0);
  va_end(arguments);
  return s;
}

DynString* dstr_new_unsigned(std::uint32_t number, const char* file, unsigned long line) {
  DynString* s = dstr_new(file, line);
  // The string is freed when the digits cannot be stored.
  if (s != nullptr && dstr_append_unsigned(s, number, file, line) == 0) dstr_free(&s);
  return s;
}

DynString* dstr_new_int(std::int32_t number, const char* file, unsigned long line) {
  DynString* s = dstr_new(file, line);
  if (s != nullptr && dstr_append_int(s, number, file, line) == 0) dstr_free(&s);
  return s;
}

DynString* dstr_new_real(double value, std::uint32_t decimals, const char* file, unsigned long line) {
  DynString* s = dstr_new(file, line);
  if (s != nullptr && dstr_append_real(s, value, decimals, file, line) == 0) dstr_free(&s);
  return s;
}

// Frees the text block before the record that points to it; a null pointer or a null record is
// ignored.
void dstr_free(DynString** s) {
  if (s == nullptr || *s == nullptr) return;
  FreeMemory(&(*s)->text, nullptr, 0);
  FreeMemory(s, nullptr, 0);
}

const char* dstr_text(const DynString* s) { return is_usable(s) ? s->text : nullptr; }

std::uint32_t dstr_length(const DynString* s) { return is_usable(s) ? s->length : 0; }

// Copies length + 1 bytes, terminator included, into a block the caller owns.
char* dstr_copy_text(const DynString* s, const char* file, unsigned long line) {
  if (!is_usable(s)) return nullptr;
  auto* copy = static_cast<char*>(GetMemory(1, s->length + 1, file, line));
  std::memcpy(copy, s->text, s->length + 1);
  return copy;
}

int dstr_is_null(const DynString* s) { return s != nullptr && s->state == kDstrNull ? 1 : 0; }

int dstr_is_usable(const DynString* s) { return is_usable(s) ? 1 : 0; }

// Gives -1 for no string, 0 while usable (null state included) and otherwise the failing state
// code.
int dstr_error(const DynString* s) {
  if (s == nullptr) return -1;
  return is_usable(s) ? 0 : s->state;
}

// Only a usable string can be set null; a failed one returns its state.
int dstr_set_null(DynString* s) {
  if (s == nullptr) return -1;
  if (!is_usable(s)) return s->state;
  s->state = kDstrNull;
  return 0;
}

int dstr_equals(const DynString* s, const char* text) {
  if (!is_usable(s) || text == nullptr) return 0;
  // The length is checked first, so a text that only begins with s's contents does not match.
  return std::strlen(text) == s->length && std::memcmp(s->text, text, s->length) == 0 ? 1 : 0;
}

std::uint32_t dstr_find_char(const DynString* s, char c) {
  if (!is_usable(s) || s->length == 0) return 0;
  const void* found = std::memchr(s->text, c, s->length);
  // Example: "abc" and 'c' give 3; an absent character or an empty string gives 0.
  return found == nullptr ? 0 : static_cast<std::uint32_t>(static_cast<const char*>(found) - s->text) + 1;
}

// Scans backwards from the end and returns the 1-based position of the last match.
std::uint32_t dstr_find_last_char(const DynString* s, char c) {
  if (!is_usable(s)) return 0;
  for (std::uint32_t position = s->length; position > 0; --position) {
    if (s->text[position - 1] == c) return position;
  }
  return 0;
}

std::uint32_t dstr_find_text(const DynString* s, const char* text) {
  if (!is_usable(s) || text == nullptr) return 0;
  const char* found = std::strstr(s->text, text);
  // strstr stops at the first NUL, so the search covers only the text before any embedded
  // terminator.
  return found == nullptr ? 0 : static_cast<std::uint32_t>(found - s->text) + 1;
}

int dstr_assign(DynString* s, const char* text, std::uint32_t count, const char* file, unsigned long line) {
  return store(s, text, count, 0, file, line);
}

int dstr_assign_text(DynString* s, const char* text, const char* file, unsigned long line) {
  const std::size_t length = text == nullptr ? 0 : std::strlen(text);
  // A length this large could not fit together with its terminator in a 32-bit capacity, so it
  // fails as no memory.
  if (length >= kMaxCapacity) {
    if (is_usable(s)) s->state = kDstrNoMemory;
    return 0;
  }
  return store(s, text, static_cast<std::uint32_t>(length), 0, file, line);
}

int dstr_assign_dstr(DynString* s, const DynString* other, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  if (!is_usable(other)) {
    s->state = kDstrNull;
    return 0;
  }
  // A null-state source still has its text copied but passes its null state on.
  if (other->state == kDstrNull) s->state = kDstrNull;
  return store(s, other->text, other->length, 0, file, line);
}

int dstr_append(DynString* s, const char* text, std::uint32_t count, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  return store(s, text, count, s->length, file, line);
}

int dstr_append_text(DynString* s, const char* text, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  const std::size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length >= kMaxCapacity) {
    s->state = kDstrNoMemory;
    return 0;
  }
  return store(s, text, static_cast<std::uint32_t>(length), s->length, file, line);
}

int dstr_append_dstr(DynString* s, const DynString* other, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  if (!is_usable(other)) {
    s->state = kDstrNull;
    return 0;
  }
  if (other->state == kDstrNull) s->state = kDstrNull;
  return store(s, other->text, other->length, s->length, file, line);
}

int dstr_append_free(DynString* s, DynString** other, const char* file, unsigned long line) {
  // Takes ownership of *other: it is freed whether or not the append succeeds.
  const int result = dstr_append_dstr(s, other == nullptr ? nullptr : *other, file, line);
  dstr_free(other);
  return result;
}

int dstr_append_char(DynString* s, char c, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  // A NUL character is accepted but not stored, since it would end the text early.
  if (c == '\0') return 1;
  return store(s, &c, 1, s->length, file, line);
}

int dstr_append_newline(DynString* s, const char* file, unsigned long line) {
  return dstr_append_char(s, '\n', file, line);
}

int dstr_append_vformat(DynString* s, const char* format, va_list arguments, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  if (format == nullptr) {
    s->state = kDstrNull;
    return 0;
  }
  DynString* formatted = dstr_new_vformat(format, arguments, file, line);
  if (formatted == nullptr) return 0;
  const int result = dstr_append_dstr(s, formatted, file, line);
  dstr_free(&formatted);
  return result;
}

int dstr_append_format(DynString* s, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = dstr_append_vformat(s, format, arguments, nullptr, 0);
  va_end(arguments);
  return result;
}

int dstr_append_unsigned(DynString* s, std::uint32_t number, const char* file, unsigned long line) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", number);
  return dstr_append_text(s, digits, file, line);
}

int dstr_append_int(DynString* s, std::int32_t number, const char* file, unsigned long line) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  return dstr_append_text(s, digits, file, line);
}

int dstr_append_real(DynString* s, double value, std::uint32_t decimals, const char* file, unsigned long line) {
  if (!is_usable(s)) return 0;
  // Decimals are capped at 200, and the format is built in two steps: 3 decimals make "%.3f", or
  // "%.3e" for values of at least 1e10. Example: 2.5 with 2 decimals gives "2.50", and 1e12 with 2
  // gives "1.00e+12".
  if (decimals > 200) decimals = 200;
  DynString* format = dstr_new_format(value >= 1e10 ? "%%.%ue" : "%%.%uf", decimals);
  if (format == nullptr) return 0;
  DynString* formatted = dstr_new_format(format->text, value);
  dstr_free(&format);
  if (formatted == nullptr) return 0;
  return dstr_append_free(s, &formatted, file, line);
}

int dstr_remove_front(DynString* s, std::uint32_t count) {
  if (!is_usable(s)) return 0;
  // Removing more than the length empties the string; the move includes the terminator.
  if (count >= s->length) count = s->length;
  std::memmove(s->text, s->text + count, s->length - count + 1);
  s->length -= count;
  return 1;
}

int dstr_remove_back(DynString* s, std::uint32_t count) {
  if (!is_usable(s)) return 0;
  if (count >= s->length) count = s->length;
  s->length -= count;
  s->text[s->length] = '\0';
  return 1;
}

int dstr_replace(DynString* s, const char* search, const char* replacement, std::uint32_t limit) {
  if (!is_usable(s)) return 0;
  if (search == nullptr || replacement == nullptr) {
    s->state = kDstrNull;
    return 0;
  }
  // A limit of 0 allows up to one replacement per character of the text as it is at the start.
  if (limit == 0) limit = s->length;
  const std::size_t search_length = std::strlen(search);
  const std::size_t replacement_length = std::strlen(replacement);
  std::size_t position = 0;
  while (limit > 0 && position < s->length) {
    const char* found = std::strstr(s->text + position, search);
    if (found == nullptr) break;
    const auto at = static_cast<std::uint32_t>(found - s->text);
    // The text after the match is saved before s is cut at the match, and then the replacement and
    // the saved rest are appended.
    DynString* rest = dstr_new_text(found + search_length, nullptr, 0);
    if (rest == nullptr) return 0;
    s->length = at;
    s->text[at] = '\0';
    if (dstr_append_text(s, replacement, nullptr, 0) == 0 || dstr_append_free(s, &rest, nullptr, 0) == 0) {
      dstr_free(&rest);
      return 0;
    }
    limit -= 1;
    // Scanning resumes after the inserted replacement, so a replacement that holds the search text
    // is not replaced again, and an empty search steps one more character to move on. Example:
    // "aXbX" with "X" to "yy" gives "ayybyy" after two rounds.
    position = at + replacement_length + (search_length == 0 ? 1 : 0);
  }
  return 1;
}
