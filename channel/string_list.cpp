/*
 * Builds, copies, searches, joins and frees lists of DynString pointers held in a PtrArray that
 * owns them. Split and copy grow a new array one piece at a time through push_piece, which on a
 * failed allocation or push frees that piece and the whole partial list, so the caller gets either
 * a complete list or null. Find and join only read elements by index through element_at, and
 * strlist_free_element is the per-element destructor handed to ptrarray_free_with.
 */
#include "channel/string_list.h"

#include <cstring>
#include <string_view>

namespace {

DynString* element_at(const StringList* list, std::uint32_t index) {
  return static_cast<DynString*>(ptrarray_get(list, index));
}

// Pushes the piece, or frees it and the whole list when that fails.
bool push_piece(StringList** list, DynString* piece) {
  // A null piece from a failed string allocation is handled like a failed push.
  if (piece != nullptr && ptrarray_push(*list, piece) == 1) return true;
  dstr_free(&piece);
  ptrarray_free_with(list, strlist_free_element);
  return false;
}

}  // namespace

StringList* strlist_split(const DynString* s, const char* separator, const char* file, unsigned long line) {
  if (dstr_is_usable(s) == 0 || separator == nullptr || separator[0] == '\0') return nullptr;
  StringList* list = ptrarray_new_default();
  if (list == nullptr) return nullptr;
  // The view spans exactly length bytes, so no strlen runs over the text.
  const std::string_view text(s->text, s->length);
  const std::string_view separator_text(separator);
  std::size_t position = 0;
  for (;;) {
    // Example: "a,,b" split by "," finds commas at 1 and 2 and yields "a", "" and "b"; "a," yields
    // "a" and an empty last piece.
    const std::size_t found = text.find(separator_text, position);
    const std::size_t end = found == std::string_view::npos ? text.size() : found;
    DynString* piece = dstr_new_chars(text.data() + position, static_cast<std::uint32_t>(end - position), file, line);
    if (!push_piece(&list, piece)) return nullptr;
    if (found == std::string_view::npos) return list;
    position = found + separator_text.size();
  }
}

StringList* strlist_copy(const StringList* list) {
  if (list == nullptr) return nullptr;
  StringList* copy = ptrarray_new(list->count);
  if (copy == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < list->count; ++i) {
    const DynString* element = element_at(list, i);
    // Every source element yields exactly one piece, so each index of the copy matches the same
    // index of the source.
    DynString* piece = dstr_is_usable(element) == 1 && element->text != nullptr
                           ? dstr_new_chars(element->text, element->length, nullptr, 0)
                           : dstr_new_text(nullptr, nullptr, 0);
    if (!push_piece(&copy, piece)) return nullptr;
  }
  return copy;
}

int strlist_find(const StringList* list, const char* text) {
  if (text == nullptr) return 0;
  for (std::uint32_t i = 0; i < ptrarray_count(list); ++i) {
    if (dstr_equals(element_at(list, i), text) == 1) return static_cast<int>(i) + 1;
  }
  return 0;
}

DynString* strlist_join(const StringList* list, const char* separator) {
  if (ptrarray_count(list) == 0) return nullptr;
  DynString* joined = dstr_new(nullptr, 0);
  if (joined == nullptr) return nullptr;
  // The null rules mark the result when a separator or element is missing;
  // the joining goes on all the same.
  dstr_append_dstr(joined, element_at(list, 0), nullptr, 0);
  // Separators go only between elements: "a", "b", "c" joined with "-" give "a-b-c".
  for (std::uint32_t i = 1; i < list->count; ++i) {
    dstr_append_text(joined, separator, nullptr, 0);
    dstr_append_dstr(joined, element_at(list, i), nullptr, 0);
  }
  return joined;
}

void strlist_free_element(void** element) {
  if (element == nullptr) return;
  auto* s = static_cast<DynString*>(*element);
  dstr_free(&s);
  *element = nullptr;
}
