// The DIAdem data reader: every binary type in both byte orders, first-value
// positions, short files, ASCII files and implicit channels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "channel/diadem_internal.h"
#include "tests/channel/diadem_support.h"
#include "tests/support/files.h"

namespace {

using diadem_test::channel_block;
using diadem_test::header_text;
using diadem_test::join;
using test_support::write_file;

using Bytes = std::vector<unsigned char>;

// Writes the header and data files into dir_ and exposes the parsed channels. After a read,
// diadem_header stays set for inspection until diadem_release.
class DiademDataTest : public diadem_test::DiademTest {
 protected:
  void TearDown() override {
    // The header is released before the base teardown runs, so no test leaves it allocated.
    diadem_release();
    DiademTest::TearDown();
  }
  // Writes raw bytes as a data file beside the header, which names it through key 211.
  void write_data(const std::string& name, const Bytes& bytes) {
    write_file(dir_ / name, std::string(bytes.begin(), bytes.end()));
  }
  // Parses the header and reads the values; the header stays for inspection.
  int read(const std::vector<std::string>& body) {
    const std::string path = (dir_ / "test.dat").string();
    write_file(path, header_text(body));
    return diadem_read_data(path.c_str());
  }
  const DiademChannel& channel(int i) const { return diadem_header->channels[i]; }
  // Copies a channel's values, or gives an empty vector when the channel has no buffer.
  std::vector<double> values(int i) const {
    const DiademChannel& c = channel(i);
    return c.values == nullptr ? std::vector<double>{} : std::vector<double>(c.values, c.values + c.value_count);
  }
};

// Keys 240 and 241 add an offset and a factor. For example, WORD8 byte 0xFF with 240,1 and 241,2
// reads 1 + 2 * 255 = 511, and INT16 0x8000 with 240,0.5 and 241,2 reads 0.5 + 2 * -32768 =
// -65535.5.
TEST_F(DiademDataTest, BinaryTypesInBothByteOrders) {
  struct Case {
    const char* type;
    bool big_endian;
    Bytes bytes;
    const char* scaling;  // extra key lines
    std::vector<double> expected;
  };
  // With offset 10 and factor 0.5, little-endian WORD16 bytes 02 00 read 10 + 0.5 * 2 = 11, the
  // same bytes big-endian read 10 + 0.5 * 512 = 266, and 0xFFFF reads 32777.5 in either order.
  const char* half_plus_ten = "240,10\r\n241,0.5";
  const Case cases[] = {
      {"WORD8", false, {0x01, 0xFF}, "240,1\r\n241,2", {3, 511}},
      {"WORD8", true, {0x01, 0xFF}, "240,1\r\n241,2", {3, 511}},
      {"WORD16", false, {0x02, 0x00, 0x04, 0x00, 0xFF, 0xFF}, half_plus_ten, {11, 12, 32777.5}},
      {"WORD16", true, {0x02, 0x00, 0x04, 0x00, 0xFF, 0xFF}, half_plus_ten, {266, 522, 32777.5}},
      {"WORD32", false, {0x01, 0x00, 0x00, 0x80}, "", {2147483649.0}},
      {"WORD32", true, {0x80, 0x00, 0x00, 0x01}, "", {2147483649.0}},
      {"INT16", false, {0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, "240,0.5\r\n241,2", {-1.5, -65535.5, 65534.5}},
      {"INT16", true, {0xFF, 0xFE}, "", {-2}},
      {"INT32", false, {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, "", {-2, -2147483648.0}},
      {"INT32", true, {0xFF, 0xFF, 0xFF, 0xFE}, "", {-2}},
      {"REAL32", false, {0x00, 0x00, 0xC0, 0x3F}, "240,1\r\n241,2", {4}},
      {"REAL32", true, {0x3F, 0xC0, 0x00, 0x00}, "240,1\r\n241,2", {4}},
      {"REAL48",
       false,
       {129, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 130, 0, 0, 0, 0, 0x80, 129, 0, 0, 0, 0, 0x40, 129, 1, 0, 0, 0, 0},
       "",
       {1.0, 0.0, -2.0, 1.5, 1.0 + 0x1p-39}},
      {"REAL48", true, {0, 0, 0, 0, 0, 129, 0xC0, 0, 0, 0, 0, 131}, "", {1.0, -6.0}},
      {"REAL64", false, {0, 0, 0, 0, 0, 0, 0xF4, 0x3F}, "240,-1", {0.25}},
      {"REAL64", true, {0x3F, 0xF4, 0, 0, 0, 0, 0, 0}, "240,-1", {0.25}},
  };
  for (const Case& c : cases) {
    write_data("values.bin", c.bytes);
    // Key 112 with Low -> High marks big-endian data and High -> Low marks little-endian, as the
    // paired expectations show.
    std::vector<std::string> global = {"#BEGINGLOBALHEADER", c.big_endian ? "112,Low -> High" : "112,High -> Low",
                                       "#ENDGLOBALHEADER"};
    std::vector<std::string> keys = {"200,v",
                                     "210,EXPLICIT",
                                     "211,values.bin",
                                     std::string("214,") + c.type,
                                     "220," + std::to_string(c.expected.size()),
                                     "221,1"};
    // Cases without scaling add no 240 or 241 line and read unscaled, as the WORD32 and INT32
    // cases show.
    if (*c.scaling != '\0') keys.push_back(c.scaling);
    ASSERT_EQ(read(join({global, channel_block(keys)})), 0);
    EXPECT_EQ(values(0), c.expected) << c.type << (c.big_endian ? " big-endian" : " little-endian");
    EXPECT_TRUE(diadem_test::events.empty()) << diadem_test::joined_events();
    // Released per case so the next read parses a fresh header.
    diadem_release();
  }
}

TEST_F(DiademDataTest, FirstValuePositions) {
  // Four doubles 1.5, 3.0, 4.5 and 6.0 at bytes 0, 8, 16 and 24, in host byte order, which a
  // header without key 112 reads back.
  Bytes bytes(4 * sizeof(double));
  for (int k = 1; k <= 4; ++k) {
    const double v = k * 1.5;
    std::memcpy(bytes.data() + (k - 1) * sizeof(double), &v, sizeof(double));
  }
  write_data("values.r64", bytes);
  struct Case {
    int first_value;
    int count;
    std::vector<double> expected;
  };
  // A run that does not fit completely is dropped whole rather than cut short, and a first value
  // of 9 starts past the end.
  const Case cases[] = {
      {3, 2, {4.5, 6.0}},                      // starts at byte 16
      {1, 1, {1.5}},      {0, 2, {1.5, 3.0}},  // below 1 counts as 1
      {-7, 1, {1.5}},     {4, 2, {}},          // the file holds only one of them: no values
      {9, 1, {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(read(channel_block({"200,v", "210,EXPLICIT", "211,values.r64", "214,REAL64",
                                  "220," + std::to_string(c.count), "221," + std::to_string(c.first_value)})),
              0);
    EXPECT_EQ(values(0), c.expected) << c.first_value;
    // A channel without values has both a null buffer and a count of 0.
    if (c.expected.empty()) {
      EXPECT_EQ(channel(0).values, nullptr);
      EXPECT_EQ(channel(0).value_count, 0);
    }
    EXPECT_TRUE(diadem_test::events.empty());
    diadem_release();
  }
}

TEST_F(DiademDataTest, FirstValueFarBeyondFourGigabytes) {
  // (2^30 - 1) * 8 bytes lies beyond 32 bits; the file is sparse.
  const std::string path = (dir_ / "far.r64").string();
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const double value = 6.5;
  // Value number 2^30 = 1073741824 starts at byte (2^30 - 1) * 8 = 2^33 - 8, where the single
  // double is written, so reading it back shows the offset does not wrap at 32 bits.
  const off_t offset = (off_t{1} << 33) - 8;
  ASSERT_EQ(::pwrite(fd, &value, sizeof value, offset), static_cast<ssize_t>(sizeof value));
  ::close(fd);
  ASSERT_EQ(read(channel_block({"200,v", "210,EXPLICIT", "211,far.r64", "214,REAL64", "220,1", "221,1073741824"})), 0);
  EXPECT_EQ(values(0), std::vector<double>{6.5});
  std::filesystem::remove(path);
}

TEST_F(DiademDataTest, TypeTextDecides) {
  write_data("values.bin", {0x01, 0x00, 0x02, 0x00});
  write_data("values.txt", {'7', '\n', '8', '\n'});
  struct Case {
    const char* type_line;  // empty: no 214 key
    const char* file;
    std::vector<double> expected;
    std::vector<std::string> events;
  };
  // values.bin read as WORD16 holds 1 and 2. An unsupported or absent format still leaves two
  // values of 0, plus one error that names the format text, which is empty when key 214 is
  // missing.
  const Case cases[] = {
      {"214,ASCII INT16", "values.txt", {7, 8}, {}},   // ASCII is tested first
      {"214,WORD16 INT32", "values.bin", {1, 2}, {}},  // the first word of the table wins
      {"214,FLOAT7", "values.bin", {0, 0}, {"error: unsupported format FLOAT7"}},
      {"", "values.bin", {0, 0}, {"error: unsupported format "}},
  };
  for (const Case& c : cases) {
    diadem_test::events.clear();
    std::vector<std::string> keys = {"200,v", "210,EXPLICIT", std::string("211,") + c.file, "220,2", "221,0"};
    if (*c.type_line != '\0') keys.push_back(c.type_line);
    ASSERT_EQ(read(channel_block(keys)), 0);
    EXPECT_EQ(values(0), c.expected) << c.type_line;
    EXPECT_EQ(diadem_test::events, c.events) << c.type_line;
    diadem_release();
  }
}

TEST_F(DiademDataTest, AsciiValues) {
  // For ASCII data, key 221 counts the leading lines skipped. Channel A skips the first line, and
  // the nameless channel skips three and lands on abc.
  write_file(dir_ / "values.txt", "header line\r\n  1.5\r\n-2e3 m\r\nabc\r\n4\r\n");
  ASSERT_EQ(read(join({channel_block({"200,A", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,4", "221,1",
                                      "240,100", "241,3"}),
                       channel_block({"210,EXPLICIT", "211,values.txt", "214,ASCII", "220,1", "221,3"}),
                       channel_block({"200,short", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,2", "221,4"}),
                       channel_block({"200,past", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,1", "221,9"}),
                       channel_block({"200,none", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,0"})})),
            0);
  EXPECT_EQ(values(0), (std::vector<double>{1.5, -2000, 0, 4}));  // not scaled
  EXPECT_EQ(values(1), std::vector<double>{0});
  // short needs two values from the last line on but only one remains, past starts beyond the end,
  // and none asks for 0 values. Each ends with no buffer and a count of 0.
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(channel(i).values, nullptr) << i;
    EXPECT_EQ(channel(i).value_count, 0) << i;
  }
  // Value numbers in these errors count from 0: abc is value 2 of A and value 0 of the nameless
  // channel, whose name prints as empty.
  EXPECT_EQ(diadem_test::events, (std::vector<std::string>{"error: Reading value 2 of curve \"A\" failed",
                                                           "error: Reading value 0 of curve \"\" failed"}));
}

// ASCII numbers that read only in part keep their value; each data file gets
// one warning, also when several channels read it.
TEST_F(DiademDataTest, AsciiNumbersReadOnlyInPartAreWarnedOncePerFile) {
  // 40,5, 3.5e and -7 kN read only in part, giving 3 such values in values.txt, while 12 reads
  // fully.
  write_file(dir_ / "values.txt", "skipped\r\n40,5\r\n12\r\n3.5e\r\n-7 kN\r\n");
  write_file(dir_ / "other.txt", "1,25\r\n");
  ASSERT_EQ(read(join({channel_block({"200,A", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,4", "221,1"}),
                       channel_block({"200,B", "210,EXPLICIT", "211,other.txt", "214,ASCII", "220,1", "221,0"}),
                       channel_block({"200,C", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,1", "221,1"})})),
            0);
  EXPECT_EQ(values(0), (std::vector<double>{40, 12, 3.5, -7}));
  EXPECT_EQ(values(1), std::vector<double>{1});
  EXPECT_EQ(values(2), std::vector<double>{40});
  const std::string directory = dir_.path().string() + "/";
  // Each warning names the first offending line, counted from 1, together with the file's total.
  // Channel C's second read of values.txt adds no second warning.
  EXPECT_EQ(diadem_test::events,
            (std::vector<std::string>{
                "warning: Warning: File " + directory +
                    "values.txt, line 2: \"40,5\" is only partly a number and is read as 40; 3 such values in the "
                    "file\n",
                "warning: Warning: File " + directory +
                    "other.txt, line 1: \"1,25\" is only partly a number and is read as 1; 1 such value in the "
                    "file\n"}));
}

TEST_F(DiademDataTest, ImplicitChannelsAreRunningSums) {
  // Nine values of data, so that the generated channels may be as long.
  write_data("nine.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // A channel without key 210 is implicit. The explicit channel of nine WORD8 values is read in
  // the same pass.
  ASSERT_EQ(read(join({channel_block({"200,t", "210,IMPLICIT", "220,9", "240,0", "241,0.1"}),
                       channel_block({"200,empty", "210,IMPLICIT", "220,0"}),
                       channel_block({"200,unscaled", "220,3", "240,90"}),
                       channel_block({"200,data", "210,EXPLICIT", "211,nine.bin", "214,WORD8", "220,9"})})),
            0);
  // The expectation adds the step repeatedly, the same way the reader builds implicit values.
  std::vector<double> expected;
  double running = 0.0;
  for (int k = 0; k < 9; ++k) {
    expected.push_back(running);
    running = running + 0.1;
  }
  EXPECT_EQ(values(0), expected);
  // Eight additions of 0.1 give 0.7999999999999999, whereas 0.1 * 8 rounds to 0.8, so this pins
  // down the running-sum method.
  EXPECT_EQ(values(0)[8], 0.7999999999999999);
  // An empty implicit channel skips only itself; no 210 key means implicit,
  // no 241 key means steps of 1.
  EXPECT_EQ(channel(1).values, nullptr);
  EXPECT_EQ(values(2), (std::vector<double>{90, 91, 92}));
  EXPECT_TRUE(diadem_test::events.empty());
}

TEST_F(DiademDataTest, GeneratedChannelsHaveTheirFullCount) {
  // Implicit channels only, longer than any data: every value is generated.
  ASSERT_EQ(read(join({channel_block({"200,Time", "210,IMPLICIT", "220,3000000", "240,-1", "241,0.5"}),
                       channel_block({"200,ramp", "210,IMPLICIT", "220,5"}),
                       channel_block({"200,A", "210,EXPLICIT", "211,gone.bin", "214,WORD8", "220,2"})})),
            0);
  // Implicit channels get their full declared count, even though the explicit channel's file does
  // not exist.
  ASSERT_EQ(channel(0).value_count, 3000000);
  EXPECT_EQ(values(0)[0], -1);
  // The start -1 and the step 0.5 are exact in binary, so three million additions still equal
  // start + step * index exactly.
  EXPECT_EQ(values(0)[2999999], -1 + 0.5 * 2999999);
  EXPECT_EQ(values(1), (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST_F(DiademDataTest, GeneratedChannelAboveTheLimitIsRefusedBeforeAllocating) {
  // Peak memory before the read. A refused channel must not raise it by a megabyte or more.
  const std::uint32_t peak = PeakMemoryUsage();
  const std::string count = std::to_string(kDiademImplicitValueLimit + 1);
  ASSERT_EQ(read(channel_block({"200,Time", "210,IMPLICIT", "220," + count})), 0);
  const std::string path = (dir_ / "test.dat").string();
  EXPECT_EQ(diadem_test::events, (std::vector<std::string>{"error: Implicit channel \"Time\" of file " + path +
                                                           " holds " + count + " values, more than 50000000"}));
  EXPECT_EQ(channel(0).values, nullptr);
  EXPECT_EQ(channel(0).value_count, 0);
  diadem_release();

  // A lowered limit refuses what the full one allows; the limit comes back.
  const int before = diadem_set_implicit_value_limit(4);
  EXPECT_EQ(before, kDiademImplicitValueLimit);
  diadem_test::events.clear();
  ASSERT_EQ(read(join({channel_block({"200,t", "210,IMPLICIT", "220,4"}),
                       channel_block({"200,u", "210,IMPLICIT", "220,5"})})),
            0);
  EXPECT_EQ(values(0), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(channel(1).values, nullptr);
  // Only u, with 5 values, exceeds the limit of 4. t with exactly 4 is allowed, so the limit is
  // inclusive.
  EXPECT_EQ(diadem_test::events.size(), 1u);
  // Restoring returns the lowered value and leaves the default limit in place for later tests.
  EXPECT_EQ(diadem_set_implicit_value_limit(before), 4);
  EXPECT_LT(PeakMemoryUsage() - peak, 1u << 20);
}

TEST_F(DiademDataTest, CountsTheDataFileCannotHoldAllocateNothing) {
  write_data("values.bin", {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
  write_file(dir_ / "values.txt", "1\n2\n3\n");
  const std::uint32_t peak = PeakMemoryUsage();
  // binary wants 10^8 doubles from 16 bytes, and late starts WORD8 at byte 15, so only one of its
  // two values fits. text wants 10^8 lines from 3, and skips skips 6 of 3 lines, so none of them
  // gets a buffer.
  ASSERT_EQ(read(join({channel_block({"200,binary", "210,EXPLICIT", "211,values.bin", "214,REAL64", "220,100000000"}),
                       channel_block({"200,late", "210,EXPLICIT", "211,values.bin", "214,WORD8", "220,2", "221,16"}),
                       channel_block({"200,text", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,100000000"}),
                       channel_block({"200,skips", "210,EXPLICIT", "211,values.txt", "214,ASCII", "220,1", "221,6"})})),
            0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(channel(i).values, nullptr) << i;
    EXPECT_EQ(channel(i).value_count, 0) << i;
  }
  EXPECT_LT(PeakMemoryUsage() - peak, 1u << 20);
  EXPECT_TRUE(diadem_test::events.empty());
}

TEST_F(DiademDataTest, MissingDataFiles) {
  write_data("values.bin", {0x01, 0x00});
  // The channel without key 211 looks for the bare directory and fails with the same message.
  ASSERT_EQ(read(join({channel_block({"200,gone", "210,EXPLICIT", "211,gone.r64", "214,REAL64", "220,12"}),
                       channel_block({"200,unnamed file", "210,EXPLICIT", "214,INT16", "220,1"}),
                       channel_block({"200,ok", "210,EXPLICIT", "211,values.bin", "214,INT16", "220,1"})})),
            0);
  const std::string directory = dir_.path().string() + "/";
  EXPECT_EQ(diadem_test::events, (std::vector<std::string>{"error: File " + directory + "gone.r64 does not exist !!",
                                                           "error: File " + directory + " does not exist !!"}));
  EXPECT_EQ(channel(0).values, nullptr);
  // A missing file keeps the declared count of 12 with no buffer, unlike a file too short, which
  // resets the count to 0.
  EXPECT_EQ(channel(0).value_count, 12);
  EXPECT_EQ(channel(1).values, nullptr);
  EXPECT_EQ(values(2), std::vector<double>{1});
}

TEST_F(DiademDataTest, ParseFailureIsReturned) {
  const std::string path = (dir_ / "absent.dat").string();
  // A header that cannot be opened returns 102 and leaves no header behind.
  EXPECT_EQ(diadem_read_data(path.c_str()), 102);
  EXPECT_EQ(diadem_header, nullptr);
}

}  // namespace
