// The library's entry points with recording callbacks: listing, delivery,
// the synthetic time channel, the pair check, selections, BLOCK warnings and
// the real files written by the measurement software.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/diadem_internal.h"
#include "tests/channel/diadem_support.h"
#include "tests/support/files.h"

namespace {

using diadem_test::channel_block;
using diadem_test::delivered;
using diadem_test::events;
using diadem_test::header_text;
using diadem_test::join;
using Lines = std::vector<std::string>;
using test_support::write_file;

// A count of -1 with no ids and no names selects every channel; the other selection tests vary
// each field.
const ChannelSelection kAll{-1, nullptr, nullptr, 0};

class DiademDeliveryTest : public diadem_test::DiademTest {
 protected:
  void SetUp() override {
    DiademTest::SetUp();
    // Three INT16 values 1, 2, 3 and five REAL64 values 0.5 ... 2.5.
    write_file(dir_ / "three.i16", std::string("\x01\x00\x02\x00\x03\x00", 6));
    std::string five;
    for (int k = 1; k <= 5; ++k) {
      const double v = k * 0.5;
      five.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    write_file(dir_ / "five.r64", five);
  }
  void TearDown() override {
    // Both entry points leave the allocator where it was.
    EXPECT_EQ(diadem_header, nullptr);
    DiademTest::TearDown();
  }
  // The name parameter lets one test keep several header files side by side.
  std::string write_header(const Lines& body, const std::string& name = "test.dat") {
    const std::string path = (dir_ / name).string();
    write_file(path, header_text(body));
    return path;
  }
};

// The declared keys come first and the extra keys after them; 241,2 later shows that such an
// appended key takes effect.
Lines three(const std::string& name, const Lines& more = {}) {
  Lines keys = {"200," + name, "210,EXPLICIT", "211,three.i16", "214,INT16", "220,3", "221,1"};
  keys.insert(keys.end(), more.begin(), more.end());
  return channel_block(keys);
}
Lines five(const std::string& name, const Lines& more = {}) {
  Lines keys = {"200," + name, "210,EXPLICIT", "211,five.r64", "214,REAL64", "220,5", "221,1"};
  keys.insert(keys.end(), more.begin(), more.end());
  return channel_block(keys);
}
// An implicit channel named Time with display name t, running from 0 in steps of 0.5.
Lines time_channel(int count) {
  return channel_block(
      {"200,Time", "201,t", "202,s", "210,IMPLICIT", "220," + std::to_string(count), "240,0", "241,0.5"});
}

TEST_F(DiademDeliveryTest, ScanListsEveryChannelButTheTimeChannel) {
  const std::string path = write_header(join({three("A", {"201,first"}), time_channel(3), channel_block({})}));
  // The time channel at index 1 is left out. The keyless block takes the name Channel 2 from its
  // index, and a 201 key is shown before the name, with the name in brackets.
  EXPECT_EQ(diadem_scan_file(path.c_str()), 0);
  EXPECT_EQ(events, (Lines{"before 1", "before 2", "channel 0 first [A]", "channel 2 Channel 2"}));
}

TEST_F(DiademDeliveryTest, ScanWithoutTimeChannelWarnsFirst) {
  const std::string path = write_header(join({three("A"), five("B")}));
  EXPECT_EQ(diadem_scan_file(path.c_str()), 0);
  // Without a time channel, the warning comes before both before-list callbacks.
  EXPECT_EQ(events, (Lines{"warning: No Time Channel found!!", "before 1", "before 2", "channel 0 A", "channel 1 B"}));
}

TEST_F(DiademDeliveryTest, ProbeWithEveryCallbackClearedPrintsNothing) {
  for (auto clear :
       {+[] { diadem_set_message_callback(nullptr); }, +[] { diadem_set_warning_callback(nullptr); },
        +[] { diadem_set_error_callback(nullptr); }, +[] { diadem_set_first_before_list_callback(nullptr); },
        +[] { diadem_set_second_before_list_callback(nullptr); }, +[] { diadem_set_channel_callback(nullptr); },
        +[] { diadem_set_curve_callback(nullptr); }}) {
    clear();
  }
  const std::string valid = write_header(join({three("A"), five("B")}));
  const std::string bad = (dir_ / "bad.dat").string();
  write_file(bad, "DIAEXTENDED only\n");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(diadem_scan_file(valid.c_str()), 0);
  // A missing file returns 102 and a file without a valid header returns 106. With every callback
  // cleared, none of the calls writes to stdout or stderr.
  EXPECT_EQ(diadem_scan_file((dir_ / "absent.dat").string().c_str()), 102);
  EXPECT_EQ(diadem_scan_file(bad.c_str()), 106);
  EXPECT_EQ(diadem_read_file(valid.c_str(), &kAll), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(events.empty());
}

TEST_F(DiademDeliveryTest, ReadDeliversEveryPairInOrder) {
  // A is scaled by 241,2, so its values 1, 2, 3 arrive as 2, 4, 6 against four time values; x and
  // y keep their own lengths.
  const std::string path = write_header(join({three("A", {"201,first", "241,2"}), time_channel(4), five("B")}));
  EXPECT_EQ(diadem_read_file(path.c_str(), &kAll), 0);
  // The recording callback returns 0; delivery goes on regardless.
  EXPECT_EQ(events, (Lines{"curve 0 first [A]", "curve 2 B"}));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].x, (std::vector<double>{0, 0.5, 1, 1.5}));
  EXPECT_EQ(delivered[0].y, (std::vector<double>{2, 4, 6}));
  // The time channel is not delivered, so B keeps its channel index 2.
  EXPECT_EQ(delivered[1].index, 2);
  EXPECT_EQ(delivered[1].y, (std::vector<double>{0.5, 1, 1.5, 2, 2.5}));
}

TEST_F(DiademDeliveryTest, WithoutTimeChannelTheSampleIndexIsTheTime) {
  const std::string path = write_header(join({three("A"), five("B")}));
  EXPECT_EQ(diadem_read_file(path.c_str(), &kAll), 0);
  EXPECT_EQ(events, (Lines{"warning: No Time Channel found!!", "curve 0 A", "curve 1 B"}));
  ASSERT_EQ(delivered.size(), 2u);
  // Without a time channel, x runs over the sample indices of the longest channel: five values for
  // both A and B.
  EXPECT_EQ(delivered[0].x, (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(delivered[1].x, delivered[0].x);
}

TEST_F(DiademDeliveryTest, PairCheckReportsChannelsWithoutValues) {
  struct Case {
    Lines body;
    Lines events;
  };
  const std::string dir = dir_.path().string() + "/";
  const Case cases[] = {
      // All channels empty and no time channel: both axes of every pair.
      {join({channel_block({"200,A", "210,EXPLICIT", "211,three.i16", "214,INT16", "220,0"}),
             channel_block({"200,B", "210,IMPLICIT", "220,0"})}),
       {"warning: No Time Channel found!!", "error: x-Axis of Curve \"A\" doesn't contain any data",
        "error: y-Axis of Curve \"A\" doesn't contain any data",
        "error: x-Axis of Curve \"B\" doesn't contain any data",
        "error: y-Axis of Curve \"B\" doesn't contain any data"}},
      // Missing data file, a file too short for its values, a nameless channel.
      {join({time_channel(3), channel_block({"200,gone", "210,EXPLICIT", "211,gone.i16", "214,INT16", "220,3"}),
             three("short", {"221,3"}), channel_block({"210,EXPLICIT", "211,absent", "214,INT16", "220,1"}),
             five("fine")}),
       {"error: File " + dir + "gone.i16 does not exist !!", "error: File " + dir + "absent does not exist !!",
        "error: y-Axis of Curve \"gone\" doesn't contain any data",
        "error: y-Axis of Curve \"short\" doesn't contain any data",
        "error: y-Axis of Curve \"\" doesn't contain any data", "curve 4 fine"}},
      // A time channel cut off by the end of the file has no values.
      {join({three("A"), Lines{"#BEGINCHANNELHEADER", "200,Time", "220,3"}}),
       {"error: x-Axis of Curve \"A\" doesn't contain any data"}},
      // Only the time channel: nothing to deliver, nothing to report.
      {time_channel(5), {}},
  };
  // File errors arise while values are read, before any pair check, and each empty axis gets its
  // own error.
  for (const Case& c : cases) {
    events.clear();
    const std::string path = write_header(c.body);
    EXPECT_EQ(diadem_read_file(path.c_str(), &kAll), 0);
    EXPECT_EQ(events, c.events) << c.body.size();
  }
}

TEST_F(DiademDeliveryTest, SelectionByIndex) {
  const std::string path = write_header(join({time_channel(3), three("A"), five("B"), three("C")}));
  // Among four channels, ids 2 and 0 are valid, while 7 and 4 are past the end and -1 is negative.
  // Each invalid id gives one error, in selection order.
  const int ids[] = {2, 7, -1, 0, 4};
  const ChannelSelection selection{5, ids, nullptr, 0};
  EXPECT_EQ(diadem_read_file(path.c_str(), &selection), 0);
  EXPECT_EQ(events, (Lines{"curve 2 B", "error: Invalid channel id given", "error: Invalid channel id given",
                           "curve 0 t [Time]", "error: Invalid channel id given"}));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].y, delivered[1].x);  // the time channel against itself
}

TEST_F(DiademDeliveryTest, SelectionByName) {
  // Channel 1's name equals channel 3's display name: the scan by index finds channel 1 first.
  const std::string path = write_header(join({time_channel(3), three("Channel 3", {"201,belt"}), five("B"),
                                              channel_block({"210,EXPLICIT", "211,three.i16", "214,INT16", "220,3"})}));
  // The test owns these names and frees them after the read. The trailing null entry is reported
  // as an empty name.
  DynString* wanted[] = {dstr_new_text("Channel 3", nullptr, 0), dstr_new_text("belt [Channel 3]", nullptr, 0),
                         dstr_new_text("B", nullptr, 0), dstr_new_text("nope", nullptr, 0), nullptr};
  // A fourth field of 1 selects through the names array instead of ids.
  const ChannelSelection selection{5, nullptr, wanted, 1};
  EXPECT_EQ(diadem_read_file(path.c_str(), &selection), 0);
  for (DynString*& s : wanted) dstr_free(&s);
  EXPECT_EQ(events, (Lines{"curve 1 Channel 3", "curve 1 belt [Channel 3]", "curve 2 B",
                           "error: \"nope\" is an invalid channel name", "error: \"\" is an invalid channel name"}));
  ASSERT_EQ(delivered.size(), 3u);
  // Matched through its name, not through its display name.
  EXPECT_TRUE(delivered[0].curve_name_is_name);
  EXPECT_FALSE(delivered[1].curve_name_is_name);
  EXPECT_FALSE(delivered[2].curve_name_is_name);  // the display name "B" is compared first
}

TEST_F(DiademDeliveryTest, OtherSelectionsDeliverNothing) {
  const std::string path = write_header(join({time_channel(3), three("A")}));
  const int ids[] = {1};
  const ChannelSelection selections[] = {
      {1, ids, nullptr, 2}, {0, ids, nullptr, 0}, {-1, nullptr, nullptr, 1}, {-2, ids, nullptr, 0}};
  for (const ChannelSelection& selection : selections) {
    EXPECT_EQ(diadem_read_file(path.c_str(), &selection), 0);
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(DiademDeliveryTest, ParseFailuresDeliverNothing) {
  const std::string bad = (dir_ / "bad.dat").string();
  write_file(bad, "no magic\n");
  EXPECT_EQ(diadem_read_file(bad.c_str(), &kAll), 106);
  EXPECT_EQ(diadem_read_file((dir_ / "absent.dat").string().c_str(), &kAll), 102);
  EXPECT_EQ(delivered.size(), 0u);
}

// The BLOCK warnings come once per process: each case runs in a fresh child.
TEST_F(DiademDeliveryTest, BlockWarningsOncePerProcess) {
  // A is in block format, so only B, at index 2, is listed and delivered.
  const std::string data_block = write_header(join({time_channel(3), three("A", {"213,BLOCK"}), five("B")}), "d.dat");
  const std::string time_block =
      write_header(join({channel_block({"200,Time", "213,BLOCKED", "220,3"}), three("A")}), "t.dat");
  // Each child starts with no block warning issued yet, so the once-per-process rule shows in
  // isolation.
  diadem_test::expect_in_child(
      [&] {
        diadem_test::install_recorder();
        diadem_scan_file(data_block.c_str());
        diadem_scan_file(data_block.c_str());
        diadem_read_file(data_block.c_str(), &kAll);
        diadem_read_file(data_block.c_str(), &kAll);
        return diadem_test::joined_events();
      },
      "before 1\nbefore 2\n"
      "warning: Curve in BLOCK-Format are not supported, skipping some curves (1)\n"
      "channel 2 B\nbefore 1\nbefore 2\nchannel 2 B\n"
      "warning: Curve in BLOCK-Format are not supported, skipping some curves (3)\n"
      "curve 2 B\ncurve 2 B\n");
  // The BLOCKED time channel makes this first read warn and deliver nothing. The later read of
  // data_block stays silent, since a read has already warned in this process.
  diadem_test::expect_in_child(
      [&] {
        diadem_test::install_recorder();
        diadem_read_file(time_block.c_str(), &kAll);
        diadem_read_file(data_block.c_str(), &kAll);
        return diadem_test::joined_events();
      },
      "warning: Curve in BLOCK-Format are not supported, skipping some curves (2)\ncurve 2 B\n");
}

TEST_F(DiademDeliveryTest, RealFilesOfTheMeasurementSoftware) {
  const std::string path = (test_support::test_data_dir() / "diadem/real/testdata.DAT").string();
  // Run in a child so that the block warnings appear here whatever earlier tests in the process
  // triggered.
  diadem_test::expect_in_child(
      [&] {
        diadem_test::install_recorder();
        diadem_scan_file(path.c_str());
        diadem_read_file(path.c_str(), &kAll);
        return diadem_test::joined_events();
      },
      "warning: No Time Channel found!!\n"
      "before 1\n"
      "before 2\n"
      "channel 0 aus Zwischenablage [INT16_CHANNEL_1]\n"
      "channel 1 INT16_CHANNEL_2\n"
      "warning: Curve in BLOCK-Format are not supported, skipping some curves (1)\n"
      "channel 4 t(s) [IMPLICIT]\n"
      "channel 5 MO_Fahrpedalrohwert_01 [REAL32_CHANNEL]\n"
      "channel 6 MO_Mom_Fahrerwunsch [REAL32_CHANNEL_FACTOR]\n"
      "channel 7 NOVALUE [REAL64_CHANNEL]\n"
      "warning: No Time Channel found!!\n"
      "curve 0 aus Zwischenablage [INT16_CHANNEL_1]\n"
      "curve 1 INT16_CHANNEL_2\n"
      "warning: Curve in BLOCK-Format are not supported, skipping some curves (3)\n"
      "curve 4 t(s) [IMPLICIT]\n"
      "curve 5 MO_Fahrpedalrohwert_01 [REAL32_CHANNEL]\n"
      "curve 6 MO_Mom_Fahrerwunsch [REAL32_CHANNEL_FACTOR]\n"
      "curve 7 NOVALUE [REAL64_CHANNEL]\n");

  // The header itself.
  ASSERT_EQ(diadem_parse_header(path.c_str()), 0);
  const DiademHeader& header = *diadem_header;
  // The directory is the header's own folder, with a trailing slash.
  EXPECT_STREQ(header.directory, (test_support::test_data_dir() / "diadem/real/").string().c_str());
  EXPECT_STREQ(header.global_1, "WINDOWS");
  EXPECT_STREQ(header.global_2, "11.30.4563 ");
  EXPECT_STREQ(header.byte_order, "High -> Low");
  EXPECT_STREQ(header.global_104, "30.01.2012");
  EXPECT_EQ(header.global_111, 9.9e34);
  EXPECT_EQ(header.global_102_count, 1);
  // One 102 entry, holding an empty string.
  EXPECT_STREQ(header.global_102[0], "");
  EXPECT_EQ(header.channel_count, 15);
  // -1 records that no time channel was found, matching the warnings above.
  EXPECT_EQ(header.time_channel, -1);
  const DiademChannel& empty = header.channels[14];
  EXPECT_STREQ(empty.name, "EMPTY");
  EXPECT_EQ(empty.value_count, 0);
  EXPECT_EQ(header.channels[5].factor, 1.0);  // no 240 and 241 keys: unscaled
  EXPECT_EQ(header.channels[5].offset, 0.0);
  diadem_release();
}

}  // namespace
