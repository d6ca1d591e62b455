// A dynamic string of the channel library that frees itself when it goes out
// of scope, for the tests of that library.
#pragma once

#include <string>

#include "channel/dyn_string.h"

namespace test_support {

struct OwnedDynString {
  DynString* s;
  explicit OwnedDynString(DynString* string) : s(string) {}
  ~OwnedDynString() { dstr_free(&s); }
  OwnedDynString(const OwnedDynString&) = delete;
  OwnedDynString& operator=(const OwnedDynString&) = delete;
  // The text, or "<null>" when the string has none.
  std::string text() const { return dstr_text(s) == nullptr ? "<null>" : std::string(dstr_text(s), dstr_length(s)); }
};

}  // namespace test_support
