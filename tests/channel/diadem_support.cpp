/*
 * Implements the recording side of the DIAdem tests: each library callback appends a kind-prefixed
 * text to the shared events list, and the curve callback also copies its channels into delivered.
 * install_recorder clears both lists and installs all seven callbacks; DiademTest::SetUp calls it
 * and then snapshots the allocator counters that TearDown compares. The text helpers build header
 * files as CR LF lines after the magic line, and expect_in_child runs a check in a separately
 * started child process.
 */
#include "tests/channel/diadem_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "channel/allocator.h"

namespace diadem_test {

// These lists are shared by every test and are cleared only by install_recorder or by a test
// itself.
std::vector<std::string> events;
std::vector<Delivered> delivered;

namespace {

std::string text_or_none(const char* text) { return text == nullptr ? "<none>" : text; }

// The kind prefix lets one list keep messages, warnings and errors in their true relative order.
int record_message(const char* text) {
  events.push_back("message: " + text_or_none(text));
  return 1;
}
int record_warning(const char* text) {
  events.push_back("warning: " + text_or_none(text));
  return 1;
}
void record_error(const char* text) { events.push_back("error: " + text_or_none(text)); }
int record_first() {
  events.push_back("before 1");
  return 1;
}
int record_second() {
  events.push_back("before 2");
  return 1;
}
int record_channel(int index, const char* display_name) {
  events.push_back("channel " + std::to_string(index) + " " + text_or_none(display_name));
  return 1;
}
// Returns 0: the library must go on all the same.
int record_curve(const DiademChannel* x, const DiademChannel* y, int index) {
  events.push_back("curve " + std::to_string(index) + " " + text_or_none(y->curve_name));
  Delivered d;
  d.index = index;
  d.name = text_or_none(y->name);
  d.curve_name = text_or_none(y->curve_name);
  // This compares pointers: it is true only when the library handed over the name pointer itself,
  // not an equal copy.
  d.curve_name_is_name = y->curve_name != nullptr && y->curve_name == y->name;
  // The values are copied here so the checks can run after the callback returns; a null values
  // pointer leaves the vector empty.
  if (x->values != nullptr) d.x.assign(x->values, x->values + x->value_count);
  if (y->values != nullptr) d.y.assign(y->values, y->values + y->value_count);
  delivered.push_back(d);
  return 0;
}

}  // namespace

void install_recorder() {
  events.clear();
  delivered.clear();
  diadem_set_message_callback(record_message);
  diadem_set_warning_callback(record_warning);
  diadem_set_error_callback(record_error);
  diadem_set_first_before_list_callback(record_first);
  diadem_set_second_before_list_callback(record_second);
  diadem_set_channel_callback(record_channel);
  diadem_set_curve_callback(record_curve);
}

std::string header_text(const std::vector<std::string>& body_lines) {
  // The magic line with two blanks and CR LF is the first accepted case in MagicLine; every body
  // line also gets CR LF.
  std::string text = "DIAEXTENDED  {@:ENGLISH\r\n";
  for (const std::string& line : body_lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> channel_block(const std::vector<std::string>& key_lines) {
  std::vector<std::string> lines = {"#BEGINCHANNELHEADER"};
  lines.insert(lines.end(), key_lines.begin(), key_lines.end());
  lines.push_back("#ENDCHANNELHEADER");
  return lines;
}

std::vector<std::string> join(const std::vector<std::vector<std::string>>& blocks) {
  std::vector<std::string> lines;
  for (const auto& block : blocks) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

void expect_in_child(const std::function<std::string()>& body, const std::string& expected) {
  // A fresh process, not a fork: no earlier test has set the warning flags.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only when the text matches; otherwise it prints both texts to stderr
  // before exiting with 1.
  EXPECT_EXIT(
      {
        const std::string actual = body();
        if (actual == expected) std::exit(0);
        std::fprintf(stderr, "actual:\n%s\nexpected:\n%s\n", actual.c_str(), expected.c_str());
        std::exit(1);
      },
      testing::ExitedWithCode(0), "");
}

std::string joined_events() {
  std::string text;
  for (const std::string& event : events) text += event + "\n";
  return text;
}

void DiademTest::SetUp() {
  install_recorder();
  usage_ = CurrentMemoryUsage();
  pointers_ = CurrentPointerCount();
}

void DiademTest::TearDown() {
  EXPECT_EQ(CurrentMemoryUsage(), usage_);
  EXPECT_EQ(CurrentPointerCount(), pointers_);
}

}  // namespace diadem_test
