// What the programs a run starts get: the environment the run started with,
// not the settings the run made for its own renderer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;

namespace {

const fs::path kInputs = test_support::test_data_dir() / "e2e_runs" / "inputs";
const std::string kBrowser = std::string(ZELK_FAKES_DIR) + "/fake_browser.sh";

// The value of `name` in an environment noted one NAME=value a line.
std::optional<std::string> value_in(const std::string& environment, const std::string& name) {
  std::istringstream lines(environment);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
  }
  return std::nullopt;
}

// With -b the browser starts after the images are drawn, when the renderer
// has set LP_NUM_THREADS and MESA_SHADER_CACHE_DISABLE for Mesa unless the
// user did: it gets neither unless the user set them, and then the user's.
TEST(StartedPrograms, TheBrowserGetsTheEnvironmentTheRunStartedWith) {
  const struct {
    const char* name;
    std::map<std::string, std::string> user_settings;
  } cases[] = {
      {"set by nobody", {}},
      // Values other than the renderer's, and the cache stays off.
      {"set by the user", {{"LP_NUM_THREADS", "1"}, {"MESA_SHADER_CACHE_DISABLE", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    TempDir home;
    test_support::copy_tree(kInputs, work.path());
    std::map<std::string, std::string> env = c.user_settings;
    env["BROWSER"] = kBrowser;
    env["FAKE_BROWSER_ENVIRONMENT"] = "1";
    // Where Mesa would put a shader cache: the test's own directory.
    env["HOME"] = home.path().string();
    env["XDG_CACHE_HOME"] = home.path().string();
    const auto result = test_support::run_zelk(work.path(), {"signals.ctl", "-b"}, env);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ASSERT_TRUE(fs::exists(work / "images" / "big_lc1_sig1_exp.png"));  // the renderer ran

    // The browser runs in the background: its call comes after its environment.
    const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (!fs::exists(work / "browser_calls.txt") && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string environment = read_file(work / "browser_environment.txt");
    for (const char* name : {"LP_NUM_THREADS", "MESA_SHADER_CACHE_DISABLE"}) {
      const auto user_value = c.user_settings.find(name);
      const std::optional<std::string> expected =
          user_value == c.user_settings.end() ? std::nullopt : std::optional<std::string>(user_value->second);
      EXPECT_EQ(value_in(environment, name), expected) << name << " in\n" << environment;
    }
    EXPECT_EQ(value_in(environment, "BROWSER"), kBrowser);
  }
}

}  // namespace
