// The two key settings: default when unset, exactly 8 characters when set.
#include "crypt/file_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Ties an environment variable to the getter that reads it and to the key that getter returns when
// the variable is unset.
struct Setting {
  const char* variable;
  std::optional<std::string> (*key)();
  const char* default_key;
};

TEST(FileKeys, EnvironmentOrDefault) {
  const Setting settings[] = {
      {"ZELK_PARAMETER_FILE_KEY", parameter_file_key, "wq7d2mZo"},
      {"ZELK_RESULTS_FILE_KEY", results_file_key, "tbsn9gvo"},
  };
  struct Case {
    std::optional<std::string> value;  // nullopt: unset
    std::optional<std::string> key;    // nullopt: the setting is invalid
  };
  for (const Setting& s : settings) {
    // Only a value of exactly eight bytes is taken as it stands, spaces and bytes above 127
    // included. Empty, 7-byte and 9-byte values make the setting invalid instead of falling back
    // to the default.
    const Case cases[] = {
        {std::nullopt, s.default_key},
        {"A1b2C3d4", "A1b2C3d4"},
        {"  spa ce", "  spa ce"},
        {"\xfc\xfc\xfc\xfc\xfc\xfc\xfc\xfc", "\xfc\xfc\xfc\xfc\xfc\xfc\xfc\xfc"},
        {"", std::nullopt},
        {"1234567", std::nullopt},
        {"123456789", std::nullopt},
    };
    for (const Case& c : cases) {
      if (c.value)
        setenv(s.variable, c.value->c_str(), 1);
      else
        unsetenv(s.variable);
      EXPECT_EQ(s.key(), c.key) << s.variable << "=" << c.value.value_or("(unset)");
    }
    // Unsetting after each variable leaves the next setting, and later tests, with the default.
    unsetenv(s.variable);
  }
  // Each file kind reads its own variable.
  setenv("ZELK_RESULTS_FILE_KEY", "short", 1);
  // An invalid results key leaves the parameter key at its default.
  EXPECT_EQ(parameter_file_key(), "wq7d2mZo");
  unsetenv("ZELK_RESULTS_FILE_KEY");
}

}  // namespace
