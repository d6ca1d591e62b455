// String lists of the channel library: a PtrArray whose elements are
// DynString pointers owned by the list. Free a list with
// ptrarray_free_with(&list, strlist_free_element).
#pragma once

#include "channel/arrays.h"
#include "channel/dyn_string.h"

using StringList = PtrArray;

// The pieces of s between occurrences of the separator, empty pieces
// included; null when s is absent or unusable or the separator null or empty.
StringList* strlist_split(const DynString* s, const char* separator, const char* file, unsigned long line);
// A deep copy; an absent, unusable or textless element becomes an empty
// string in the null state.
StringList* strlist_copy(const StringList* list);
// 1-based number of the first element whose text equals `text`; 0 for none.
int strlist_find(const StringList* list, const char* text);
// The element texts joined by the separator; null for an absent or empty list.
DynString* strlist_join(const StringList* list, const char* separator);
// Frees one element; the destructor for ptrarray_free_with.
void strlist_free_element(void** element);
