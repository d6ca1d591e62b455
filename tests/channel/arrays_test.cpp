// Growable arrays and string lists of the channel library.
#include "channel/arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/allocator.h"
#include "channel/string_list.h"
#include "tests/support/owned_dyn_string.h"

namespace {

using Owned = test_support::OwnedDynString;

// A requested capacity of 0 still gives capacity 1, and a copy takes its source's capacity rather
// than a default, so pushing 5 and 6 into the one-slot copy doubles it from 1 to 2.
TEST(ChannelArrays, CreationCopiesAndFills) {
  IntArray* empty = intarray_new(0);
  EXPECT_EQ(intarray_capacity(empty), 1u);
  IntArray* copy = intarray_copy(empty);
  EXPECT_EQ(intarray_count(copy), 0u);
  EXPECT_EQ(intarray_capacity(copy), 1u);
  EXPECT_EQ(intarray_push(copy, 5), 1);
  EXPECT_EQ(intarray_push(copy, 6), 1);
  EXPECT_EQ(intarray_get(copy, 1), 6);
  EXPECT_EQ(intarray_capacity(copy), 2u);

  // A fill count of 0 is raised to one element, so intarray_fill(0, 4) yields the single value 4.
  IntArray* three = intarray_fill(3, 9);
  EXPECT_EQ(intarray_count(three), 3u);
  EXPECT_EQ(intarray_get(three, 2), 9);
  IntArray* one = intarray_fill(0, 4);
  EXPECT_EQ(intarray_count(one), 1u);
  EXPECT_EQ(intarray_get(one, 0), 4);

  // An array built from a buffer gets a capacity equal to its value count, here 2. A null buffer
  // yields no array, while a count of 0 yields an empty array of capacity 1.
  const double values[] = {1.5, -2.0};
  DoubleArray* from = dblarray_from_values(values, 2);
  EXPECT_EQ(dblarray_count(from), 2u);
  EXPECT_EQ(dblarray_capacity(from), 2u);
  EXPECT_EQ(dblarray_get(from, 1), -2.0);
  EXPECT_EQ(dblarray_from_values(nullptr, 2), nullptr);
  DoubleArray* none = dblarray_from_values(values, 0);
  EXPECT_EQ(dblarray_capacity(none), 1u);
  // Without a requested size the capacity is 16.
  IntArray* standard = intarray_new_default();
  EXPECT_EQ(intarray_capacity(standard), 16u);

  // Each free takes the address of the caller's pointer and sets that pointer to null, as the last
  // check confirms for from.
  for (IntArray** a : {&empty, &copy, &three, &one, &standard}) intarray_free(a);
  dblarray_free(&from);
  dblarray_free(&none);
  EXPECT_EQ(from, nullptr);
}

// Capacity 2 is full after two pushes. The third push doubles it to 4, and the slot past the count
// reads 0.0 because the added half is zeroed.
TEST(ChannelArrays, PushDoublesAFullArrayAndZeroFillsTheNewHalf) {
  DoubleArray* a = dblarray_new(2);
  dblarray_push(a, 1.0);
  dblarray_push(a, 2.0);
  EXPECT_EQ(dblarray_push(a, 3.0), 1);
  EXPECT_EQ(dblarray_capacity(a), 4u);
  EXPECT_EQ(dblarray_get(a, 2), 3.0);
  EXPECT_EQ(dblarray_data(a)[3], 0.0);
  EXPECT_EQ(dblarray_count(a), 3u);
  dblarray_free(&a);
}

// The array lives on the stack with count and capacity both at 2^31, so it is never freed.
// Doubling would need 2^32 slots, so push returns 0 and changes neither the capacity nor the data
// pointer.
TEST(ChannelArrays, PushThatCannotDoubleFails) {
  std::int32_t element = 0;
  IntArray full{&element, 0x80000000u, 0x80000000u};
  EXPECT_EQ(intarray_push(&full, 1), 0);
  EXPECT_EQ(full.capacity, 0x80000000u);
  EXPECT_EQ(full.data, &element);
}

// Capacity 8 with count 2: index 2 lies inside the buffer but past the count. So get returns 0,
// set is ignored and leaves the raw slot at 0, and contains scans only the first two elements.
TEST(ChannelArrays, GetSetAndContainsStayInsideTheCount) {
  IntArray* a = intarray_new(8);
  intarray_push(a, 3);
  intarray_push(a, 4);
  EXPECT_EQ(intarray_get(a, 2), 0);
  intarray_set(a, 2, 99);
  EXPECT_EQ(intarray_data(a)[2], 0);
  intarray_set(a, 1, 7);
  EXPECT_EQ(intarray_get(a, 1), 7);
  EXPECT_EQ(intarray_contains(a, 7), 1);
  EXPECT_EQ(intarray_contains(a, 0), 0);  // zeros beyond the count do not count
  intarray_free(&a);

  // Pointer arrays compare by address, so &y is not found although y holds the same value as x. An
  // index past the count returns null.
  int x = 0, y = 0;
  PtrArray* p = ptrarray_new_default();
  ptrarray_push(p, &x);
  EXPECT_EQ(ptrarray_contains(p, &x), 1);
  EXPECT_EQ(ptrarray_contains(p, &y), 0);
  EXPECT_EQ(ptrarray_get(p, 0), &x);
  EXPECT_EQ(ptrarray_get(p, 1), nullptr);
  ptrarray_free(&p);
}

// Every accessor accepts a null array and answers 0, 0.0 or null. Free accepts both a pointer to a
// null array and a null address.
TEST(ChannelArrays, AbsentArraysGiveNeutralResults) {
  EXPECT_EQ(intarray_push(nullptr, 1), 0);
  EXPECT_EQ(intarray_get(nullptr, 0), 0);
  intarray_set(nullptr, 0, 1);
  EXPECT_EQ(intarray_contains(nullptr, 0), 0);
  EXPECT_EQ(intarray_count(nullptr), 0u);
  EXPECT_EQ(intarray_capacity(nullptr), 0u);
  EXPECT_EQ(intarray_data(nullptr), nullptr);
  EXPECT_EQ(intarray_copy(nullptr), nullptr);
  EXPECT_EQ(dblarray_get(nullptr, 3), 0.0);
  EXPECT_EQ(dblarray_contains(nullptr, 0.0), 0);
  EXPECT_EQ(ptrarray_get(nullptr, 0), nullptr);
  EXPECT_EQ(ptrarray_contains(nullptr, nullptr), 0);
  IntArray* none = nullptr;
  intarray_free(&none);
  intarray_free(nullptr);

  // An iterator over no array starts invalid and stays so. Begin and next hand back the iterator
  // itself so calls can be chained, while a null iterator makes begin return null.
  ArrayIterator it = intarray_iter(nullptr);
  EXPECT_EQ(intarray_iter_begin(&it), &it);
  EXPECT_EQ(intarray_iter_valid(&it), 0);
  EXPECT_EQ(intarray_iter_value(&it), 0);
  EXPECT_EQ(intarray_iter_next(&it), &it);
  EXPECT_EQ(intarray_iter_begin(nullptr), nullptr);
  EXPECT_EQ(dblarray_iter_valid(nullptr), 0);
  EXPECT_EQ(ptrarray_iter_value(nullptr), nullptr);
}

// Starting at capacity 1, the three pushes grow the array to 4. The iterator is invalid until
// begin, then yields values in index order, and once past the end its value reads 0.0.
TEST(ChannelArrays, IteratorsWalkTheElementsInOrder) {
  DoubleArray* a = dblarray_new(1);
  for (double v : {0.5, 1.5, 2.5}) dblarray_push(a, v);
  std::vector<double> seen;
  ArrayIterator it = dblarray_iter(a);
  EXPECT_EQ(dblarray_iter_valid(&it), 0);  // not begun
  for (dblarray_iter_begin(&it); dblarray_iter_valid(&it) == 1; dblarray_iter_next(&it)) {
    seen.push_back(dblarray_iter_value(&it));
  }
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ(dblarray_iter_value(&it), 0.0);  // past the end
  dblarray_free(&a);

  // Begin returns its iterator, so it nests straight into valid; an empty array is invalid at
  // once.
  IntArray* empty = intarray_new_default();
  ArrayIterator none = intarray_iter(empty);
  EXPECT_EQ(intarray_iter_valid(intarray_iter_begin(&none)), 0);
  intarray_free(&empty);
}

// Texts seen by the destructor callback, in call order. The test clears it before use, since it is
// a namespace-level global.
std::vector<std::string> destroyed;
// Receives the address of a stored element. Each element here points to a const char* slot, whose
// text is recorded before the stored pointer is nulled.
void record_and_free(void** element) {
  destroyed.push_back(*static_cast<const char**>(*element));
  *element = nullptr;
}

// The elements point to local const char* variables, so nothing needs real freeing. free_with
// calls the destructor once per element from index 0 upward, then frees the array and nulls the
// caller's pointer.
TEST(ChannelArrays, FreeWithCallsTheDestructorPerElementInOrder) {
  const char* first = "first";
  const char* second = "second";
  PtrArray* a = ptrarray_new(1);
  ptrarray_push(a, &first);
  ptrarray_push(a, &second);
  destroyed.clear();
  ptrarray_free_with(&a, record_and_free);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second"}));
}

// Reads every element as a DynString. A null text is shown as <null> so it stays distinct from an
// empty piece.
std::vector<std::string> texts_of(const StringList* list) {
  std::vector<std::string> texts;
  for (std::uint32_t i = 0; i < ptrarray_count(list); ++i) {
    const char* text = dstr_text(static_cast<const DynString*>(ptrarray_get(list, i)));
    texts.push_back(text == nullptr ? "<null>" : text);
  }
  return texts;
}

TEST(StringLists, SplitFindAndJoin) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  // A trailing separator yields a trailing empty piece, a lone separator yields two empty pieces,
  // and empty text yields one empty piece. In each case, joining with the same separator rebuilds
  // the input exactly.
  const Case cases[] = {
      {"alpha::beta", "::", {"alpha", "beta"}},
      {"alpha::beta::", "::", {"alpha", "beta", ""}},
      {"::", "::", {"", ""}},
      {"alone", "::", {"alone"}},
      {"", "::", {""}},
  };
  // Taken before the loop and compared after it, so any list, piece or joined string left unfreed
  // shows up as a difference.
  const std::uint32_t pointers = CurrentPointerCount();
  for (const Case& c : cases) {
    const Owned s(dstr_new_text(c.text, nullptr, 0));
    StringList* list = strlist_split(s.s, c.separator, nullptr, 0);
    EXPECT_EQ(texts_of(list), c.pieces) << c.text;
    const Owned joined(strlist_join(list, c.separator));
    EXPECT_STREQ(dstr_text(joined.s), c.text);
    EXPECT_EQ(dstr_is_null(joined.s), 0);
    ptrarray_free_with(&list, strlist_free_element);
  }
  EXPECT_EQ(CurrentPointerCount(), pointers);

  const Owned s(dstr_new_text("a,b,c", nullptr, 0));
  // An empty or null separator, or a null string, makes split return null.
  EXPECT_EQ(strlist_split(s.s, "", nullptr, 0), nullptr);
  EXPECT_EQ(strlist_split(s.s, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(strlist_split(nullptr, ",", nullptr, 0), nullptr);
  StringList* list = strlist_split(s.s, ",", nullptr, 0);
  // find answers a 1-based position, so b, the second piece, gives 2, while 0 means not found or a
  // null search text.
  EXPECT_EQ(strlist_find(list, "b"), 2);
  EXPECT_EQ(strlist_find(list, "d"), 0);
  EXPECT_EQ(strlist_find(list, nullptr), 0);
  EXPECT_EQ(strlist_join(nullptr, ","), nullptr);
  ptrarray_free_with(&list, strlist_free_element);
}

TEST(StringLists, MissingElementsAndSeparatorsMarkTheResult) {
  // The third push grows this capacity-2 list. The null element still takes a position, so y is
  // found at 3.
  StringList* list = ptrarray_new(2);
  ptrarray_push(list, dstr_new_text("x", nullptr, 0));
  ptrarray_push(list, nullptr);
  ptrarray_push(list, dstr_new_text("y", nullptr, 0));
  EXPECT_EQ(strlist_find(list, "y"), 3);

  // A null separator joins the pieces with nothing between them. The result is still marked null
  // because an element and the separator are missing.
  const Owned joined(strlist_join(list, nullptr));
  EXPECT_STREQ(dstr_text(joined.s), "xy");
  EXPECT_EQ(dstr_is_null(joined.s), 1);

  // The copy is sized to the count, 3, not to the source's grown capacity. The null element
  // becomes an empty string marked null, and each element is a new object rather than the source's
  // pointer.
  StringList* copy = strlist_copy(list);
  EXPECT_EQ(ptrarray_capacity(copy), 3u);
  EXPECT_EQ(texts_of(copy), (std::vector<std::string>{"x", "", "y"}));
  EXPECT_EQ(dstr_is_null(static_cast<DynString*>(ptrarray_get(copy, 1))), 1);
  EXPECT_NE(ptrarray_get(copy, 0), ptrarray_get(list, 0));
  EXPECT_EQ(strlist_copy(nullptr), nullptr);

  StringList* empty = ptrarray_new_default();
  // Joining an empty list gives null, and copying one gives an empty list of capacity 1.
  EXPECT_EQ(strlist_join(empty, ","), nullptr);
  StringList* empty_copy = strlist_copy(empty);
  EXPECT_EQ(ptrarray_capacity(empty_copy), 1u);
  for (StringList** l : {&list, &copy, &empty, &empty_copy}) ptrarray_free_with(l, strlist_free_element);
}

}  // namespace
