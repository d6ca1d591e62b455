// The DIAdem header parser: lines, magic line, directory, global and channel
// keys, time channel, display names, unterminated blocks.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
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

std::string text(const char* value) { return value == nullptr ? "<none>" : value; }

// Each test writes its header into the fixture's private directory and parses it through the
// library's globals (diadem_header, diadem_file); results are then read straight from
// diadem_header.
class DiademHeaderTest : public diadem_test::DiademTest {
 protected:
  // The order matters: the base TearDown compares allocator usage and pointer counts with their
  // values at SetUp, so the header must already be released by then.
  void TearDown() override {
    diadem_release();
    DiademTest::TearDown();
  }
  // Writes the header and parses it; the header stays for inspection.
  int parse(const std::string& content) {
    // Every call reuses the same file name, so each case of a loop overwrites the last; tests that
    // parse several times call diadem_release between parses.
    const std::string path = (dir_ / "test.dat").string();
    write_file(path, content);
    return diadem_parse_header(path.c_str());
  }
  // No null check: call it only after a parse returned 0, because failing parses leave
  // diadem_header null (see MagicLine and MissingFile).
  const DiademHeader& header() const { return *diadem_header; }
  // Unchecked index: i must be below header().channel_count.
  const DiademChannel& channel(int i) const { return diadem_header->channels[i]; }
};

// The magic line must be the first line and hold both markers on that one line, in either order
// and with other text around them; a leading blank line, markers split over two lines, one marker
// alone or an empty file all fail.
TEST_F(DiademHeaderTest, MagicLine) {
  struct Case {
    std::string content;
    int code;
  };
  const Case cases[] = {
      {"DIAEXTENDED  {@:ENGLISH\r\n", 0}, {"xx {@:ENGLISH yy DIAEXTENDED zz\n", 0}, {"DIAEXTENDED\n{@:ENGLISH\n", 106},
      {"{@:ENGLISH only\n", 106},         {"\nDIAEXTENDED  {@:ENGLISH\n", 106},     {"", 106},
  };
  for (const Case& c : cases) {
    diadem_test::events.clear();
    EXPECT_EQ(parse(c.content), c.code) << c.content;
    // Success reports nothing at all; failure reports exactly one error event and leaves no header
    // behind.
    if (c.code == 0) {
      EXPECT_TRUE(diadem_test::events.empty());
      EXPECT_NE(diadem_header, nullptr);
    } else {
      EXPECT_EQ(diadem_test::events, std::vector<std::string>{"error: DIAdem: magic string missing\n"});
      EXPECT_EQ(diadem_header, nullptr);
    }
    // Released inside the loop, so each case parses from a clean state and the allocator balance
    // checked in TearDown still holds.
    diadem_release();
  }
  // After the last release, diadem_file is null as well as diadem_header.
  EXPECT_EQ(diadem_file, nullptr);
}

// A missing file gives two error events in this order: the file check's text, which has no
// newline, then the reader's own message, which has one.
TEST_F(DiademHeaderTest, MissingFile) {
  const std::string path = (dir_ / "absent.dat").string();
  EXPECT_EQ(diadem_parse_header(path.c_str()), 102);
  EXPECT_EQ(diadem_test::events, (std::vector<std::string>{"error: File " + path + " does not exist !!",
                                                           "error: DIAdem: cannot open file: " + path + "\n"}));
  EXPECT_EQ(diadem_header, nullptr);
}

// The directory keeps everything up to and including the last separator, either '/' or '\\'
// ("a/b\\test.dat" gives "a/b\\"), and a bare name gives "./"; the cases also pin that
// "\\test.dat" yields "./" while "/test.dat" yields "/".
TEST_F(DiademHeaderTest, DirectoryOfTheHeaderFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"data/run/test.dat", "data/run/"},
      {"test.dat", "./"},
      {"data\\run\\test.dat", "data\\run\\"},
      {"a/b\\test.dat", "a/b\\"},
      {"/test.dat", "/"},
      {"\\test.dat", "./"},
      {"./test.dat", "./"},
  };
  for (const auto& [path, expected] : cases) {
    // The returned string comes from the channel allocator and must go back through FreeMemory, or
    // TearDown's balance check fails.
    char* directory = diadem_header_directory(path);
    EXPECT_STREQ(directory, expected) << path;
    FreeMemory(&directory, nullptr, 0);
  }
  // A parsed header stores the directory of its own path, here the fixture's temporary directory
  // with a '/' appended.
  ASSERT_EQ(parse(header_text({})), 0);
  EXPECT_EQ(text(header().directory), dir_.path().string() + "/");
}

// Keys count only between the begin and end lines, so "  1,after the block" leaves global_1 as
// "WINDOWS"; blanks before a key number are allowed, 102 and 106 collect each occurrence in order,
// a repeated single key such as 104 keeps its last value, 112 fills byte_order, and 111 is read as
// a real.
TEST_F(DiademHeaderTest, GlobalKeys) {
  ASSERT_EQ(parse(header_text({"#BEGINGLOBALHEADER", "  1,WINDOWS", "  2,{@R:1130 {@V:11.30.4563 {@F:4.00", "101,title",
                               "102,first", "106,six a", "102,second", "103,three", "104,30.01.2012", "105,17:51:05",
                               "110,#dd.mm.yyyy", "111,9.9E+34", "112,Low -> High", "113,ignored", "104,replaced",
                               "#ENDGLOBALHEADER", "  1,after the block"})),
            0);
  EXPECT_EQ(text(header().global_1), "WINDOWS");
  // Key 2 keeps only the text behind "{@V:", up to and including the blank that follows it.
  EXPECT_EQ(text(header().global_2), "11.30.4563 ");
  EXPECT_EQ(text(header().global_101), "title");
  ASSERT_EQ(header().global_102_count, 2);
  EXPECT_EQ(text(header().global_102[0]), "first");
  EXPECT_EQ(text(header().global_102[1]), "second");
  ASSERT_EQ(header().global_106_count, 1);
  EXPECT_EQ(text(header().global_106[0]), "six a");
  EXPECT_EQ(text(header().global_103), "three");
  EXPECT_EQ(text(header().global_104), "replaced");
  EXPECT_EQ(text(header().global_105), "17:51:05");
  EXPECT_EQ(text(header().global_110), "#dd.mm.yyyy");
  EXPECT_EQ(header().global_111, 9.9E+34);
  EXPECT_EQ(text(header().byte_order), "Low -> High");
  EXPECT_EQ(header().channel_count, 0);
  EXPECT_EQ(header().time_channel, -1);
}

// The version behind "{@V:" keeps its trailing blank, or runs to the end of the line when there is
// none ("7"); with "{@F:" ahead of "{@V:", or with no marker at all, global_2 stays null.
TEST_F(DiademHeaderTest, VersionOfKey2) {
  const std::pair<const char*, const char*> cases[] = {
      {"  2,{@R:1130 {@V:11.30 {@F:4.00", "11.30 "},
      {"  2,{@F:4.00 {@V:11.30", "<none>"},
      {"  2,{@V:7", "7"},
      {"  2,no version", "<none>"},
  };
  for (const auto& [line, expected] : cases) {
    ASSERT_EQ(parse(header_text({"#BEGINGLOBALHEADER", line, "#ENDGLOBALHEADER"})), 0);
    EXPECT_EQ(text(header().global_2), expected) << line;
    diadem_release();
  }
}

// Keys 270+i fill reals_270[i] and 280+i fill ints_280[i] (275 lands in slot 5, 284 in slot 4);
// repeated 260 lines fill texts_260 in order and leave the next slot null; 300 and 301 share
// texts_300; key 999 and the begin line inside the block change nothing.
TEST_F(DiademHeaderTest, ChannelKeys) {
  std::vector<std::string> keys = {
      "200,name",     "201,comment", "202,m/s",         "210,EXPLICIT",
      "211,data.r64", "213,CHANNEL", "214,REAL64",      "215,t215",
      "220,12",       "221,3",       "222,  22abc",     "223,x",
      "230,t230",     "231,t231",    "232,t232",        "240,0.5",
      "241,-2e-3",    "250,-1",      "251,1",           "252,No",
      "253,up",       "254,2.5",     "270,0.25",        "275,5.5",
      "280,1",        "284,84",      "260,a",           "260,b",
      "300,x",        "301,y",       "999,unknown key", "#BEGINCHANNELHEADER",
  };
  ASSERT_EQ(parse(header_text(channel_block(keys))), 0);
  ASSERT_EQ(header().channel_count, 1);
  const DiademChannel& c = channel(0);
  EXPECT_EQ(text(c.name), "name");
  EXPECT_EQ(text(c.comment), "comment");
  EXPECT_EQ(text(c.unit), "m/s");
  EXPECT_EQ(text(c.channel_type), "EXPLICIT");
  EXPECT_EQ(text(c.data_file), "data.r64");
  EXPECT_EQ(text(c.storage), "CHANNEL");
  EXPECT_EQ(text(c.data_type), "REAL64");
  EXPECT_EQ(text(c.text_215), "t215");
  EXPECT_EQ(c.value_count, 12);
  EXPECT_EQ(c.first_value, 3);
  // "222,  22abc" skips the leading blanks and stops reading at 'a', giving 22, while "223,x"
  // holds no digit and gives 0.
  EXPECT_EQ(c.int_222, 22);
  EXPECT_EQ(c.int_223, 0);
  EXPECT_EQ(text(c.text_230), "t230");
  EXPECT_EQ(text(c.text_231), "t231");
  EXPECT_EQ(text(c.text_232), "t232");
  EXPECT_EQ(c.offset, 0.5);
  EXPECT_EQ(c.factor, -2e-3);
  EXPECT_EQ(c.real_250, -1.0);
  EXPECT_EQ(c.real_251, 1.0);
  EXPECT_EQ(text(c.text_252), "No");
  EXPECT_EQ(text(c.text_253), "up");
  EXPECT_EQ(c.real_254, 2.5);
  EXPECT_EQ(c.reals_270[0], 0.25);
  EXPECT_EQ(c.reals_270[5], 5.5);
  EXPECT_EQ(c.ints_280[0], 1);
  EXPECT_EQ(c.ints_280[4], 84);
  EXPECT_EQ(text(c.texts_260[0]), "a");
  EXPECT_EQ(text(c.texts_260[1]), "b");
  EXPECT_EQ(c.texts_260[2], nullptr);
  EXPECT_EQ(text(c.texts_300[0]), "x");
  EXPECT_EQ(text(c.texts_300[1]), "y");
  // Parsing the header reads no data, so values stays null.
  EXPECT_EQ(c.values, nullptr);
  // With both a name and a comment, the display name is "comment [name]".
  EXPECT_EQ(text(c.display_name), "comment [name]");
}

// Absent texts stay null and counts stay 0, and the scaling defaults to factor 1 and offset 0, so
// raw values pass through it unchanged.
TEST_F(DiademHeaderTest, ChannelWithoutKeysHasNoTextsFactorOneAndOffsetZero) {
  ASSERT_EQ(parse(header_text(channel_block({}))), 0);
  const DiademChannel& c = channel(0);
  EXPECT_EQ(c.name, nullptr);
  EXPECT_EQ(c.data_file, nullptr);
  EXPECT_EQ(c.data_type, nullptr);
  EXPECT_EQ(c.value_count, 0);
  EXPECT_EQ(c.factor, 1.0);
  EXPECT_EQ(c.offset, 0.0);
}

// Out-of-range integers saturate instead of wrapping: 99999999999 gives INT_MAX and its negative
// gives INT_MIN; texts of 300 and 120 characters are stored whole.
TEST_F(DiademHeaderTest, IntegersAreClampedAndLongValuesKeptWhole) {
  const std::string long_name(300, 'n');
  std::vector<std::string> keys = {"200," + long_name, "201," + std::string(120, 'c'), "220,99999999999",
                                   "221,-99999999999", "222,-17"};
  for (int i = 0; i < 9; ++i) keys.push_back("260,line " + std::to_string(i));
  // Lines alternate between 300 and 301 (v0, v1, v2, ...), and both keys append to the same
  // texts_300 list in file order, so slot 2 holds "v2".
  for (int i = 0; i < 5; ++i) keys.push_back((i % 2 == 0 ? "300,v" : "301,v") + std::to_string(i));
  ASSERT_EQ(parse(header_text(channel_block(keys))), 0);
  const DiademChannel& c = channel(0);
  EXPECT_EQ(text(c.name), long_name);
  EXPECT_EQ(text(c.comment), std::string(120, 'c'));
  EXPECT_EQ(c.value_count, INT_MAX);
  EXPECT_EQ(c.first_value, INT_MIN);
  EXPECT_EQ(c.int_222, -17);
  EXPECT_EQ(text(c.texts_260[6]), "line 6");
  EXPECT_EQ(text(c.texts_300[0]), "v0");
  EXPECT_EQ(text(c.texts_300[2]), "v2");
}

// time_channel is the first channel whose name or comment matches a time name exactly: "Zeit "
// fails because of its trailing blank, channel 1 matches on its comment, and channel 3's match is
// ignored. Without a name the display is "Channel <index>" even when a comment exists, and a name
// alone shows as itself.
TEST_F(DiademHeaderTest, TimeChannelAndDisplayNames) {
  ASSERT_EQ(parse(header_text(join({
                channel_block({"200,Zeit ", "201,not a time comment"}),       // trailing blank: no match
                channel_block({"200,Force", "201,Time"}),                     // comment match
                channel_block({"201,no name"}), channel_block({"200,Zeit"}),  // later matches are ignored
            }))),
            0);
  EXPECT_EQ(header().time_channel, 1);
  EXPECT_EQ(text(channel(0).display_name), "not a time comment [Zeit ]");
  EXPECT_EQ(text(channel(1).display_name), "Time [Force]");
  EXPECT_EQ(text(channel(2).display_name), "Channel 2");
  EXPECT_EQ(text(channel(3).display_name), "Zeit");
}

// The "data" channel comes first, so a match must report index 1; any one name (key 200) or
// comment (key 201) from the list is enough.
TEST_F(DiademHeaderTest, EveryTimeNameIsRecognised) {
  const std::vector<std::string> keys = {"200,Time",
                                         "200,Zeit",
                                         "200,00000000000TI00",
                                         "200,000000000000TI00",
                                         "200,100000000000TI00",
                                         "200,10TIRS000000TI0X",
                                         "200,D0TIRS000000TI0X",
                                         "201,Time",
                                         "201,Zeit",
                                         "201,C_Time",
                                         "201,Zeit Kanal",
                                         "201,Time Channel"};
  for (const std::string& key : keys) {
    ASSERT_EQ(parse(header_text(join({channel_block({"200,data"}), channel_block({key})}))), 0);
    EXPECT_EQ(header().time_channel, 1) << key;
    diadem_release();
  }
  // Matching is case-sensitive: "time" and "TIME" match nothing, and time_channel stays -1.
  ASSERT_EQ(parse(header_text(channel_block({"200,time", "201,TIME"}))), 0);
  EXPECT_EQ(header().time_channel, -1);
}

TEST_F(DiademHeaderTest, UnterminatedBlocks) {
  // A begin line inside an open block is no key: both blocks fill one channel.
  ASSERT_EQ(parse(header_text({"#BEGINCHANNELHEADER", "200,first", "220,3", "#BEGINCHANNELHEADER", "200,second",
                               "#ENDCHANNELHEADER", "#BEGINCHANNELHEADER", "200,cut off"})),
            0);
  // The later "200,second" overwrites the name while the earlier 220 key survives, and the final
  // block, which has no end line, adds no channel.
  EXPECT_EQ(header().channel_count, 1);
  EXPECT_EQ(text(channel(0).name), "second");
  EXPECT_EQ(channel(0).value_count, 3);
}

TEST_F(DiademHeaderTest, LinesKeepOnlyPrintableCharacters) {
  // The literal is split after "\xe4" so the hex escape does not swallow the following 'C'; tabs,
  // the byte 0xE4 and 0x01 are dropped from the lines, and the last line closes the block without
  // any line ending.
  ASSERT_EQ(parse("DIAEXTENDED {@:ENGLISH\n#BEGINCHANNELHEADER\r\n200,A\tB\xe4"
                  "C\r\n201,x\x01y\n#END"
                  "CHANNELHEADER"),
            0);
  EXPECT_EQ(text(channel(0).name), "ABC");
  EXPECT_EQ(text(channel(0).comment), "xy");
  EXPECT_EQ(header().channel_count, 1);
}

// Numbers of key lines that read only in part keep the value read and get
// one warning for the file, naming the first with its line: a long line,
// read in pieces, is one line of the file.
TEST_F(DiademHeaderTest, NumbersReadOnlyInPartAreWarnedOncePerFile) {
  const std::string path = (dir_ / "test.dat").string();
  // File lines: 1 is the magic line, 2 is the 1500-character line (read in two pieces but counted
  // once), 3 is the begin line and 4 is "111,1e5x". The partly read values are "1e5x", "0,5" (read
  // as 0), "  22abc" and "7.0" for an integer key, which makes 4; "12 ", the empty "223," and
  // "270,x" are not counted.
  const std::vector<std::string> body =
      join({{std::string(1500, 'x'), "#BEGINGLOBALHEADER", "111,1e5x", "#ENDGLOBALHEADER"},
            channel_block({"220,12 ", "221,3", "240,0,5", "241,-2e-3", "222,  22abc", "223,", "270,x", "280,7.0"})});
  ASSERT_EQ(parse(header_text(body)), 0);
  EXPECT_EQ(header().global_111, 1e5);
  const DiademChannel& c = channel(0);
  EXPECT_EQ(c.value_count, 12);
  EXPECT_EQ(c.offset, 0.0);
  EXPECT_EQ(c.factor, -2e-3);
  EXPECT_EQ(c.int_222, 22);
  EXPECT_EQ(c.int_223, 0);
  EXPECT_EQ(c.reals_270[0], 0.0);
  EXPECT_EQ(c.ints_280[0], 7);
  EXPECT_EQ(diadem_test::events,
            (std::vector<std::string>{"warning: Warning: File " + path +
                                      ", line 4: \"1e5x\" is only partly a number and is read as 1e+05; 4 such values "
                                      "in the file\n"}));
}

// The start and step of a time channel (keys 240 and 241) without any
// number are read as 0 as always, and named at once with their line; other
// keys and values that hold a number stay silent here.
TEST_F(DiademHeaderTest, TimeKeysWithoutANumberAreNamed) {
  struct Case {
    std::vector<std::string> keys;
    double offset;
    double factor;
    std::vector<std::string> warnings;  // each behind "warning: Warning: File <path>, "
  };
  const Case cases[] = {
      {{"240,-", "241,0.5"}, 0.0, 0.5, {"line 3: key 240 holds no number and is read as 0\n"}},
      {{"240,1", "241,"}, 1.0, 0.0, {"line 4: key 241 holds no number and is read as 0\n"}},
      {{"240, ", "241,x"},
       0.0,
       0.0,
       {"line 3: key 240 holds no number and is read as 0\n", "line 4: key 241 holds no number and is read as 0\n"}},
      {{"240,-1", "241,.5"}, -1.0, 0.5, {}},
      {{"250,", "251,-"}, 0.0, 1.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0] + " " + c.keys[1]);
    // The recorder keeps collecting across parses within one test, so each case starts from an
    // empty list.
    diadem_test::events.clear();
    const std::string path = (dir_ / "test.dat").string();
    ASSERT_EQ(parse(header_text(channel_block(c.keys))), 0);
    EXPECT_EQ(channel(0).offset, c.offset);
    EXPECT_EQ(channel(0).factor, c.factor);
    std::vector<std::string> expected;
    for (const std::string& warning : c.warnings) expected.push_back("warning: Warning: File " + path + ", " + warning);
    EXPECT_EQ(diadem_test::events, expected);
  }
}

// Blanks around an integer, a negative or long mantissa, an exponent and 32767 all read as whole
// numbers, so no warning appears.
TEST_F(DiademHeaderTest, WholeNumbersAreNotWarned) {
  ASSERT_EQ(parse(header_text(
                channel_block({"220,12", "221, 3 ", "240,-0.5", "241,1.00004577916133", "250,1e-3", "251,32767"}))),
            0);
  EXPECT_EQ(diadem_test::events, std::vector<std::string>{});
}

// Pieces hold at most 1023 characters, so 1500 'a's come back as 1023 and then 477. CR LF ends a
// line, a blank CR LF line is an empty line, a final line without a newline is still returned,
// "a\n\r" yields only "a", and 4000 control bytes before "abc" yield one empty piece and then
// "abc".
TEST(DiademReadLine, LimitsAndEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {std::string(1500, 'a') + "\n", {std::string(1023, 'a'), std::string(477, 'a')}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a"}},
      {std::string(4000, '\x01') + "abc\n", {"", "abc"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string content = c.content;
    std::FILE* file = fmemopen(content.data(), content.size(), "r");
    // POSIX allows fmemopen to fail on a zero size, so the empty case reads from an empty tmpfile
    // instead.
    if (content.empty()) file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::vector<std::string> lines;
    char buffer[kDiademLineSize];
    while (diadem_read_line(file, buffer)) lines.emplace_back(buffer);
    std::fclose(file);
    EXPECT_EQ(lines, c.lines) << c.content.substr(0, 20);
  }
}

// The lines of the file, as a warning names them, beside the pieces read.
TEST(DiademReadLine, CountedLinesAreTheLinesOfTheFile) {
  std::string content = "a\r\n" + std::string(1500, 'b') + "\n\nc";
  std::FILE* file = fmemopen(content.data(), content.size(), "r");
  ASSERT_NE(file, nullptr);
  std::vector<long long> numbers;
  // The count carries over between calls, so one object must serve the whole file.
  DiademLineCount lines;
  char buffer[kDiademLineSize];
  while (diadem_read_counted_line(file, buffer, lines)) numbers.push_back(lines.number);
  std::fclose(file);
  EXPECT_EQ(numbers, (std::vector<long long>{1, 2, 2, 3, 4}));
}

}  // namespace
