// Dynamic strings of the channel library: construction, growth, formatting,
// searching, editing and the null and unusable states.
#include "channel/dyn_string.h"

#include <gtest/gtest.h>

#include <string>

#include "channel/allocator.h"
#include "tests/support/owned_dyn_string.h"

namespace {

using Owned = test_support::OwnedDynString;

// A fresh string is in kDstrCreated, with 16 bytes of capacity and an empty text, and counts as
// usable with error 0.
TEST(DynString, NewStringIsEmptyWithCapacity16) {
  Owned s(dstr_new(nullptr, 0));
  ASSERT_NE(s.s, nullptr);
  EXPECT_EQ(s.s->capacity, 16u);
  EXPECT_EQ(s.s->state, kDstrCreated);
  EXPECT_EQ(s.text(), "");
  EXPECT_EQ(dstr_is_usable(s.s), 1);
  EXPECT_EQ(dstr_error(s.s), 0);
}

// A null source marks the string null, and the mark outlives a later assignment while the error
// stays 0. dstr_new_chars copies exactly the given length, embedded '\0' included ("a\0bc" with 3
// gives "a\0b"), and a length of 0 gives an empty string that is not null.
TEST(DynString, NullTextGivesANullStringThatStaysNull) {
  Owned s(dstr_new_text(nullptr, nullptr, 0));
  EXPECT_EQ(dstr_is_null(s.s), 1);
  EXPECT_STREQ(dstr_text(s.s), "");
  EXPECT_EQ(dstr_assign_text(s.s, "later", nullptr, 0), 1);
  EXPECT_EQ(s.text(), "later");
  EXPECT_EQ(dstr_is_null(s.s), 1);
  EXPECT_EQ(dstr_error(s.s), 0);

  Owned chars(dstr_new_chars(nullptr, 5, nullptr, 0));
  EXPECT_EQ(dstr_is_null(chars.s), 1);
  Owned bytes(dstr_new_chars("a\0bc", 3, nullptr, 0));
  EXPECT_EQ(bytes.text(), std::string("a\0b", 3));
  Owned none(dstr_new_chars("abc", 0, nullptr, 0));
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(dstr_is_null(none.s), 0);
}

// Positions are 1-based and inclusive: 5..1024 gives "abc" with the end clipped to the length,
// 0..2 behaves like 1..2, and a start past the end or after the last position gives "". A null
// text returns no string at all.
TEST(DynString, Substring) {
  struct Case {
    const char* text;
    std::uint32_t first, last;
    const char* expected;
  };
  const Case cases[] = {
      {"270,abc", 5, 1024, "abc"}, {"270,abc", 1, 3, "270"}, {"270,abc", 9, 12, ""},
      {"270,abc", 0, 2, "27"},     {"270,abc", 4, 3, ""},    {"270,abc", 7, 7, "c"},
  };
  for (const Case& c : cases) {
    Owned s(dstr_substring(c.text, c.first, c.last, nullptr, 0));
    EXPECT_EQ(s.text(), c.expected) << c.first << ".." << c.last;
  }
  EXPECT_EQ(dstr_substring(nullptr, 1, 2, nullptr, 0), nullptr);
}

// 40 characters plus the terminator exceed 32, so capacity doubles from 16 to 64, and one more
// character still fits.
TEST(DynString, CapacityDoublesAsTheTextGrows) {
  Owned s(dstr_new(nullptr, 0));
  const std::string forty(40, 'x');
  ASSERT_EQ(dstr_append_text(s.s, forty.c_str(), nullptr, 0), 1);
  EXPECT_EQ(s.s->capacity, 64u);
  EXPECT_EQ(s.text(), forty);
  ASSERT_EQ(dstr_append_text(s.s, "y", nullptr, 0), 1);
  EXPECT_EQ(dstr_length(s.s), 41u);
  EXPECT_EQ(s.s->capacity, 64u);
}

// Both calls read from the string's own buffer: 20 characters plus the terminator outgrow 16, so
// the source must survive the block moving; the assign copies the 5 characters starting at offset
// 15.
TEST(DynString, AppendingItselfSurvivesTheMoveOfItsBlock) {
  Owned s(dstr_new_text("abcdefghij", nullptr, 0));
  ASSERT_EQ(dstr_append_dstr(s.s, s.s, nullptr, 0), 1);
  EXPECT_EQ(s.text(), "abcdefghijabcdefghij");
  ASSERT_EQ(dstr_assign(s.s, dstr_text(s.s) + 15, 5, nullptr, 0), 1);
  EXPECT_EQ(s.text(), "fghij");
}

// The struct sits on the stack with no Owned wrapper; doubling 0x80000000 cannot be expressed in
// 32 bits, so the append fails with kDstrNoMemory and leaves length and capacity as they were.
TEST(DynString, GrowthBeyond32BitsFailsInsteadOfLooping) {
  char block[16] = "";
  DynString huge{block, 0x7FFFFFF0u, 0x80000000u, kDstrOk};
  EXPECT_EQ(dstr_append_text(&huge, "0123456789abcdefghijklmnopqrstuv", nullptr, 0), 0);
  EXPECT_EQ(huge.state, kDstrNoMemory);
  EXPECT_EQ(huge.capacity, 0x80000000u);
  EXPECT_EQ(huge.length, 0x7FFFFFF0u);
}

TEST(DynString, Formatting) {
  // The 32-character result needs 64 bytes of capacity; a null format yields no string.
  Owned s(dstr_new_format("%s [%s] %d", "a comment that is long", "name", 42));
  EXPECT_EQ(s.text(), "a comment that is long [name] 42");
  EXPECT_EQ(s.s->capacity, 64u);
  EXPECT_EQ(dstr_new_format(nullptr), nullptr);

  EXPECT_EQ(dstr_append_format(s.s, " %u%%", 7u), 1);
  EXPECT_EQ(s.text(), "a comment that is long [name] 42 7%");
  // A null format fails, marks the string null and keeps its text.
  EXPECT_EQ(dstr_append_format(s.s, nullptr), 0);
  EXPECT_EQ(dstr_is_null(s.s), 1);
  EXPECT_EQ(s.text(), "a comment that is long [name] 42 7%");

  Owned number(dstr_new_int(-12, nullptr, 0));
  EXPECT_EQ(number.text(), "-12");
  Owned count(dstr_new_unsigned(4000000000u, nullptr, 0));
  EXPECT_EQ(count.text(), "4000000000");
  EXPECT_EQ(dstr_append_int(count.s, 5, nullptr, 0), 1);
  EXPECT_EQ(dstr_append_unsigned(count.s, 6, nullptr, 0), 1);
  EXPECT_EQ(dstr_append_newline(count.s, nullptr, 0), 1);
  EXPECT_EQ(count.text(), "400000000056\n");
}

TEST(DynString, RealNumbers) {
  struct Case {
    double value;
    std::uint32_t decimals;
    std::string expected;
  };
  // The cases pin exact output: 2e10 prints with an exponent while -2e10 prints in full, 0.125 at
  // 2 decimals gives "0.12", and a request for 250 decimals gives only 200.
  const Case cases[] = {
      {2.5, 3, "2.500"},
      {2e10, 1, "2.0e+10"},
      {-2e10, 1, "-20000000000.0"},
      {9999999999.0, 0, "9999999999"},
      {0.125, 2, "0.12"},
      {1.0, 250, "1." + std::string(200, '0')},
  };
  for (const Case& c : cases) {
    Owned s(dstr_new_real(c.value, c.decimals, nullptr, 0));
    EXPECT_EQ(s.text(), c.expected) << c.value;
  }
  Owned s(dstr_new_text("x=", nullptr, 0));
  EXPECT_EQ(dstr_append_real(s.s, 0.5, 1, nullptr, 0), 1);
  EXPECT_EQ(s.text(), "x=0.5");
}

// Positions are 1-based and 0 means not found, which is also the result for an empty string or a
// null argument.
TEST(DynString, Searching) {
  Owned s(dstr_new_text("a.b.c", nullptr, 0));
  Owned empty(dstr_new(nullptr, 0));
  EXPECT_EQ(dstr_find_char(s.s, 'a'), 1u);
  EXPECT_EQ(dstr_find_char(s.s, '.'), 2u);
  EXPECT_EQ(dstr_find_last_char(s.s, '.'), 4u);
  EXPECT_EQ(dstr_find_char(s.s, 'z'), 0u);
  EXPECT_EQ(dstr_find_last_char(s.s, 'z'), 0u);
  EXPECT_EQ(dstr_find_char(empty.s, 'a'), 0u);
  EXPECT_EQ(dstr_find_text(s.s, "b.c"), 3u);
  EXPECT_EQ(dstr_find_text(s.s, "c.d"), 0u);
  EXPECT_EQ(dstr_find_text(s.s, nullptr), 0u);
  EXPECT_EQ(dstr_find_text(nullptr, "a"), 0u);
  EXPECT_EQ(dstr_equals(s.s, "a.b.c"), 1);
  EXPECT_EQ(dstr_equals(s.s, "a.b"), 0);
  EXPECT_EQ(dstr_equals(s.s, nullptr), 0);
}

TEST(DynString, RemovingFromEitherEnd) {
  struct Case {
    bool front;
    std::uint32_t count;
    const char* expected;
  };
  // Removing more characters than the string holds empties it and still succeeds; a count of 0
  // changes nothing.
  const Case cases[] = {{true, 3, "de"},   {true, 5, ""},  {true, 9, ""},
                        {false, 2, "abc"}, {false, 7, ""}, {true, 0, "abcde"}};
  for (const Case& c : cases) {
    Owned s(dstr_new_text("abcde", nullptr, 0));
    EXPECT_EQ(c.front ? dstr_remove_front(s.s, c.count) : dstr_remove_back(s.s, c.count), 1);
    EXPECT_EQ(s.text(), c.expected) << c.front << " " << c.count;
  }
}

TEST(DynString, Replace) {
  struct Case {
    const char* text;
    const char* search;
    const char* replacement;
    std::uint32_t limit;
    const char* expected;
  };
  const Case cases[] = {
      {"xya", "a", "aa", 0, "xyaa"},    // goes on behind the inserted replacement
      {"abc", "", ",", 0, ",a,b,c"},    // empty search: one character further each time
      {"a-b-c", "-", "+", 1, "a+b-c"},  // limit
      {"a-b-c", "-", "", 0, "abc"},     // removal
      {"a-b-c", "?", "!", 0, "a-b-c"},  // nothing matches: success all the same
      {"", "a", "b", 0, ""},            // empty text
      {"aaaa", "aa", "b", 0, "bb"},
  };
  // Limit 0 replaces every match; matches do not overlap, so "aaaa" gives "bb".
  for (const Case& c : cases) {
    Owned s(dstr_new_text(c.text, nullptr, 0));
    EXPECT_EQ(dstr_replace(s.s, c.search, c.replacement, c.limit), 1) << c.text;
    EXPECT_EQ(s.text(), c.expected) << c.text << " " << c.search;
  }
  Owned s(dstr_new_text("abc", nullptr, 0));
  // A null search fails and marks the string null; a null string fails outright.
  EXPECT_EQ(dstr_replace(s.s, nullptr, "x", 0), 0);
  EXPECT_EQ(dstr_is_null(s.s), 1);
  EXPECT_EQ(dstr_replace(nullptr, "a", "b", 0), 0);
}

TEST(DynString, NullRules) {
  Owned target(dstr_new_text("keep", nullptr, 0));
  // A null source fails, marks the target null and leaves its text in place.
  EXPECT_EQ(dstr_append_text(target.s, nullptr, nullptr, 0), 0);
  EXPECT_EQ(dstr_is_null(target.s), 1);
  EXPECT_EQ(target.text(), "keep");

  Owned plain(dstr_new_text("plain", nullptr, 0));
  EXPECT_EQ(dstr_assign_dstr(plain.s, nullptr, nullptr, 0), 0);
  EXPECT_EQ(dstr_is_null(plain.s), 1);
  EXPECT_EQ(plain.text(), "plain");

  // A source in the null state marks the target and is still copied.
  Owned source(dstr_new_text(nullptr, nullptr, 0));
  dstr_assign_text(source.s, "src", nullptr, 0);
  Owned copy(dstr_new_text("old", nullptr, 0));
  EXPECT_EQ(dstr_assign_dstr(copy.s, source.s, nullptr, 0), 1);
  EXPECT_EQ(copy.text(), "src");
  EXPECT_EQ(dstr_is_null(copy.s), 1);

  Owned joined(dstr_new_text("a", nullptr, 0));
  DynString* other = dstr_new_text("b", nullptr, 0);
  // The source is consumed and the caller's pointer is set to null; the result is not marked null.
  EXPECT_EQ(dstr_append_free(joined.s, &other, nullptr, 0), 1);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(joined.text(), "ab");
  EXPECT_EQ(dstr_is_null(joined.s), 0);
  // Appending '\0' succeeds without adding a character, as "abc" shows.
  EXPECT_EQ(dstr_append_char(joined.s, '\0', nullptr, 0), 1);
  EXPECT_EQ(dstr_append_char(joined.s, 'c', nullptr, 0), 1);
  EXPECT_EQ(joined.text(), "abc");

  // dstr_set_null returns the string's error code: 0 here, kDstrNoMemory for an unusable string,
  // and -1 for a null pointer.
  EXPECT_EQ(dstr_set_null(joined.s), 0);
  EXPECT_EQ(dstr_is_null(joined.s), 1);
  EXPECT_EQ(dstr_set_null(nullptr), -1);
  EXPECT_EQ(dstr_error(nullptr), -1);
}

TEST(DynString, UnusableStringsAreRefusedAndUnchanged) {
  Owned s(dstr_new_text("text", nullptr, 0));
  // Setting the state by hand makes every read return null or 0 and every edit fail, while the
  // stored text, read directly from the field, stays "text".
  s.s->state = kDstrNoMemory;
  EXPECT_EQ(dstr_text(s.s), nullptr);
  EXPECT_EQ(dstr_length(s.s), 0u);
  EXPECT_EQ(dstr_copy_text(s.s, nullptr, 0), nullptr);
  EXPECT_EQ(dstr_append_text(s.s, "x", nullptr, 0), 0);
  EXPECT_EQ(dstr_assign_text(s.s, nullptr, nullptr, 0), 0);
  EXPECT_EQ(dstr_remove_front(s.s, 1), 0);
  EXPECT_EQ(dstr_replace(s.s, "t", "x", 0), 0);
  EXPECT_EQ(dstr_error(s.s), kDstrNoMemory);
  EXPECT_EQ(dstr_set_null(s.s), kDstrNoMemory);
  EXPECT_EQ(dstr_is_usable(s.s), 0);
  EXPECT_EQ(std::string(s.s->text), "text");

  // Appending an unusable string marks the target null.
  Owned target(dstr_new_text("t", nullptr, 0));
  EXPECT_EQ(dstr_append_dstr(target.s, s.s, nullptr, 0), 0);
  EXPECT_EQ(dstr_is_null(target.s), 1);
  EXPECT_EQ(target.text(), "t");
}

// Text copies go back through FreeMemory, and dstr_free sets the pointer to null, so a second call
// and a null argument do nothing; both allocator counters must end where they started.
TEST(DynString, CopyTextAndFreeBalanceTheAllocator) {
  const std::uint32_t pointers = CurrentPointerCount();
  const std::uint32_t usage = CurrentMemoryUsage();
  DynString* s = dstr_new_text("channel", nullptr, 0);
  char* copy = dstr_copy_text(s, nullptr, 0);
  EXPECT_STREQ(copy, "channel");
  FreeMemory(&copy, nullptr, 0);
  dstr_free(&s);
  EXPECT_EQ(s, nullptr);
  dstr_free(&s);
  dstr_free(nullptr);
  EXPECT_EQ(CurrentPointerCount(), pointers);
  EXPECT_EQ(CurrentMemoryUsage(), usage);
}

}  // namespace
