// zelk_encrypt as a user runs it: exit codes and messages, files made and
// opened against reference files, and the password read from standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "crypt/des.h"
#include "process/ending_signals.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::run_zelk_encrypt;
using test_support::write_file;

namespace {

constexpr const char* kFourArgumentUsage =
    "Encrypt: program -e 'plain file' 'encrypted file' password \n"
    "Decrypt: program -d 'encrypted file' 'plain file' password \n"
    "A password - is read from standard input.\n";
constexpr const char* kThreeArgumentUsage =
    "Encrypt: program -e 'plain file' password \n"
    "Decrypt: program -d 'encrypted file' password \n"
    "A password - is read from standard input.\n";

const std::string kResultsKey = "tbsn9gvo";
const std::string kPassword = "Zelk pw 9";  // the password of the reference files

// Enciphers plain blocks (zero-filled to whole blocks) with the cipher alone.
std::string encipher(std::string plain, const std::string& key) {
  plain.resize((plain.size() + 7) / 8 * 8, '\0');
  std::string out(plain.size(), '\0');
  for (std::size_t i = 0; i < plain.size(); i += 8)
    des_encrypt_block(reinterpret_cast<const unsigned char*>(plain.data()) + i,
                      reinterpret_cast<unsigned char*>(out.data()) + i,
                      reinterpret_cast<const unsigned char*>(key.data()));
  return out;
}

std::string length_block(std::int32_t length) {
  const auto raw = static_cast<std::uint32_t>(length);
  std::string block(8, '\0');
  for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(raw >> (8 * i));
  return block;
}

class EncryptTool : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"parameters.txt", "parameters.enc", "results_padded.txt", "results_padded.enc",
                             "results_whole_blocks.txt", "results_whole_blocks.enc"})
      fs::copy_file(data_ / name, work_ / name);
  }

  std::string work_file(const std::string& name) { return read_file(work_ / name); }

  test_support::TempDir work_;
  const fs::path data_ = test_support::test_data_dir() / "crypt";
};

TEST_F(EncryptTool, ExitCodesAndMessages) {
  write_file(work_ / "empty.txt", "");
  const std::string results = work_file("results_padded.enc");
  write_file(work_ / "truncated.enc", results.substr(0, 12));
  write_file(work_ / "negative.enc", encipher("ZELK_EN1" + length_block(-8) + "@#", kResultsKey));
  write_file(work_ / "huge.enc", encipher("ZELK_EN1" + length_block(INT32_MAX) + "@" + kPassword + "#", kResultsKey));
  fs::create_symlink("parameters.txt", work_ / "link.txt");
  fs::create_directory(work_ / "somedir");

  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Env env;
    int exit_code;
    std::string err;
    const char* output;  // a file the run must not leave behind, if any
  };
  const Case cases[] = {
      {"no arguments", {}, {}, 1, kFourArgumentUsage, nullptr},
      {"three arguments", {"-e", "parameters.txt", "out.enc"}, {}, 1, kFourArgumentUsage, "out.enc"},
      {"unknown option", {"-x", "parameters.txt", "out.enc", "pw"}, {}, 2, kThreeArgumentUsage, "out.enc"},
      {"option that only begins with -e",
       {"-ex", "parameters.txt", "out.enc", "pw"},
       {},
       2,
       kThreeArgumentUsage,
       "out.enc"},
      {"option that only begins with -d",
       {"-d2", "results_padded.enc", "out.txt", "pw"},
       {},
       2,
       kThreeArgumentUsage,
       "out.txt"},
      {"-e: short parameter-file key",
       {"-e", "parameters.txt", "out.enc", "pw"},
       {{"ZELK_PARAMETER_FILE_KEY", "7chars!"}},
       3,
       "Error: Environment variable ZELK_PARAMETER_FILE_KEY must hold exactly 8 characters\n",
       "out.enc"},
      {"-d: long results-file key",
       {"-d", "results_padded.enc", "out.txt", kPassword},
       {{"ZELK_RESULTS_FILE_KEY", "nine char"}},
       3,
       "Error: Environment variable ZELK_RESULTS_FILE_KEY must hold exactly 8 characters\n",
       "out.txt"},
      {"-d: empty results-file key",
       {"-d", "results_padded.enc", "out.txt", kPassword},
       {{"ZELK_RESULTS_FILE_KEY", ""}},
       3,
       "Error: Environment variable ZELK_RESULTS_FILE_KEY must hold exactly 8 characters\n",
       "out.txt"},
      {"-d: input missing", {"-d", "nope.enc", "out.txt", "pw"}, {}, 11, "Can't open file: nope.enc\n", "out.txt"},
      {"-d: a parameter file",
       {"-d", "parameters.enc", "out.txt", kPassword},
       {},
       12,
       "Error: File parameters.enc not encryped by zelk_encrypt or wrong password!\n",
       "out.txt"},
      {"-d: a plain file",
       {"-d", "parameters.txt", "out.txt", kPassword},
       {},
       12,
       "Error: File parameters.txt not encryped by zelk_encrypt or wrong password!\n",
       "out.txt"},
      {"-d: an empty file",
       {"-d", "empty.txt", "out.txt", kPassword},
       {},
       12,
       "Error: File empty.txt not encryped by zelk_encrypt or wrong password!\n",
       "out.txt"},
      {"-d: wrong password",
       {"-d", "results_padded.enc", "out.txt", "Zelk pw 8"},
       {},
       13,
       "Error: wrong password for file: results_padded.enc !\n",
       "out.txt"},
      {"-d: password section cut off",
       {"-d", "truncated.enc", "out.txt", kPassword},
       {},
       13,
       "Error: wrong password for file: truncated.enc !\n",
       "out.txt"},
      {"-d: negative password length",
       {"-d", "negative.enc", "out.txt", ""},
       {},
       13,
       "Error: wrong password for file: negative.enc !\n",
       "out.txt"},
      {"-d: password length beyond the file",
       {"-d", "huge.enc", "out.txt", kPassword},
       {},
       13,
       "Error: wrong password for file: huge.enc !\n",
       "out.txt"},
      {"-d: output not creatable",
       {"-d", "results_padded.enc", "nodir/out.txt", kPassword},
       {},
       14,
       "Error: Can't open file: nodir/out.txt\n",
       nullptr},
      {"-d: output is the input",
       {"-d", "results_padded.enc", "results_padded.enc", kPassword},
       {},
       14,
       "Error: Output file results_padded.enc is the input file\n",
       nullptr},
      {"-e: input missing",
       {"-e", "nope.txt", "out.enc", "pw"},
       {},
       21,
       "Error: Can't open file nope.txt\n",
       "out.enc"},
      {"-e: input unreadable", {"-e", "somedir", "dir.enc", "pw"}, {}, 21, "Error: Can't read file somedir\n", nullptr},
      {"-e: output not creatable",
       {"-e", "parameters.txt", "nodir/out.enc", "pw"},
       {},
       22,
       "Error: Can't open file nodir/out.enc\n",
       nullptr},
      {"-e: output is the input",
       {"-e", "parameters.txt", "parameters.txt", "pw"},
       {},
       22,
       "Error: Output file parameters.txt is the input file\n",
       nullptr},
      {"-e: output is a link to the input",
       {"-e", "parameters.txt", "link.txt", "pw"},
       {},
       22,
       "Error: Output file link.txt is the input file\n",
       nullptr},
      {"-e reads only its own key",
       {"-e", "parameters.txt", "out.enc", kPassword},
       {{"ZELK_RESULTS_FILE_KEY", "bad"}},
       0,
       "",
       nullptr},
  };
  for (const Case& c : cases) {
    const auto result = run_zelk_encrypt(work_.path(), c.args, c.env);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    if (c.output != nullptr) {
      EXPECT_FALSE(fs::exists(work_ / c.output)) << c.name;
    }
  }
  // No refused run touched its input.
  EXPECT_EQ(work_file("parameters.txt"), read_file(data_ / "parameters.txt"));
  EXPECT_EQ(work_file("results_padded.enc"), read_file(data_ / "results_padded.enc"));
  EXPECT_TRUE(fs::is_symlink(work_ / "link.txt"));
}

// A write that fails is an error, not success, and leaves no partial output:
// under a file-size limit (with SIGXFSZ at its default, as a shell leaves
// it) the output is removed; a full-disk device of the test's own (the
// kind of /dev/full) stays the device it was.
TEST_F(EncryptTool, AFailedWriteLeavesNoPartialOutput) {
  const struct {
    std::vector<std::string> args;  // without the output name
    int exit_code;
  } directions[] = {{{"-e", "parameters.txt", kPassword}, 22}, {{"-d", "results_padded.enc", kPassword}, 14}};
  const bool have_device = ::mknod((work_ / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  for (const auto& d : directions) {
    SCOPED_TRACE(d.args[0]);
    std::vector<std::string> args = d.args;
    args.insert(args.begin() + 2, "out.bin");
    test_support::ProcessLimits limits;
    limits.file_size = 64;  // the message fits, either output does not
    auto result = run_zelk_encrypt(work_.path(), args, {}, "", limits);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, d.exit_code);
    EXPECT_EQ(result.err, "Error: Can't write file out.bin (File too large)\n");
    EXPECT_FALSE(fs::exists(work_ / "out.bin"));

    if (!have_device) continue;  // no device can be made here
    args[2] = "full";
    result = run_zelk_encrypt(work_.path(), args);
    EXPECT_EQ(result.exit_code, d.exit_code);
    EXPECT_EQ(result.err, "Error: Can't write file full (No space left on device)\n");
    EXPECT_TRUE(fs::is_character_file(work_ / "full"));
  }
}

// The output name is taken as zelk takes a results file named with -o: a
// link there is written through, and stays a link.
TEST_F(EncryptTool, OutputIsWrittenThroughALinkAtItsName) {
  const struct {
    std::vector<std::string> args;  // the output name third
    const char* expected;           // the reference the link's target must equal
  } directions[] = {{{"-e", "parameters.txt", "out.link", kPassword}, "parameters.enc"},
                    {{"-d", "results_padded.enc", "out.link", kPassword}, "results_padded.txt"}};
  for (const auto& d : directions) {
    SCOPED_TRACE(d.args[0]);
    write_file(work_ / "target.bin", std::string(1000, 'x'));  // longer than either output
    fs::create_symlink("target.bin", work_ / "out.link");
    const auto result = run_zelk_encrypt(work_.path(), d.args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(work_ / "out.link"));
    EXPECT_EQ(work_file("target.bin"), read_file(data_ / d.expected));
    fs::remove(work_ / "out.link");
  }
}

// Input that cannot be read (a directory: it opens, but reading it fails)
// after the output was opened and begun: the output is removed, and behind
// a link the file it leads to is left empty, as with a failed write.
TEST_F(EncryptTool, AFailedReadLeavesNoPartialOutput) {
  fs::create_directory(work_ / "somedir");
  write_file(work_ / "kept.enc", "earlier encrypted parameters\n");
  fs::create_symlink("kept.enc", work_ / "kept.link");
  for (const char* output : {"out.enc", "kept.link"}) {
    SCOPED_TRACE(output);
    const auto result = run_zelk_encrypt(work_.path(), {"-e", "somedir", output, kPassword});
    EXPECT_EQ(result.exit_code, 21);
    EXPECT_EQ(result.err, "Error: Can't read file somedir\n");
  }
  EXPECT_FALSE(fs::exists(work_ / "out.enc"));
  EXPECT_TRUE(fs::is_symlink(work_ / "kept.link"));
  EXPECT_EQ(work_file("kept.enc"), "");
}

// A signal that ends the tool while it writes (a batch queue's limit or its
// warning, Ctrl-C: every signal that ends a zelk run) leaves no partial
// output either, and the tool ends by it. The plain text comes through a
// named pipe, so that the tool waits in the middle of its output for the
// rest.
TEST_F(EncryptTool, AnEndingSignalLeavesNoPartialOutput) {
  for (const int signal_number : ending_signals()) {
    SCOPED_TRACE(sigdescr_np(signal_number));
    ASSERT_EQ(::mkfifo((work_ / "plain.fifo").c_str(), 0600), 0);
    test_support::ProcessOptions options{work_.path(), {}, "", {}};
    options.hang_limited = true;
    test_support::StartedProcess tool(ZELK_ENCRYPT_BINARY, {"-e", "plain.fifo", "out.bin", kPassword}, options);
    const int writer = ::open((work_ / "plain.fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "abc", 3), 3);
    const auto give_up = std::chrono::steady_clock::now() + test_support::kHangLimit;
    while (!fs::exists(work_ / "out.bin") && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(work_ / "out.bin"));
    ::kill(tool.pid(), signal_number);
    const test_support::ProcessResult result = tool.finish();
    ::close(writer);
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_FALSE(fs::exists(work_ / "out.bin"));
    fs::remove(work_ / "plain.fifo");
  }
}

TEST_F(EncryptTool, MatchesReferenceFiles) {
  // -e lays the file out exactly as the independent reference did.
  auto result = run_zelk_encrypt(work_.path(), {"-e", "parameters.txt", "made.enc", kPassword});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(work_file("made.enc"), read_file(data_ / "parameters.enc"));

  // -d opens results files enciphered by the reference: a padded last block,
  // and a payload of whole blocks (read to the end of the file) whose
  // password holds a byte above 127. Extra arguments are ignored.
  struct Case {
    const char* file;
    std::string password;
    const char* plain;
  };
  const Case cases[] = {{"results_padded.enc", kPassword, "results_padded.txt"},
                        {"results_whole_blocks.enc",
                         "r\xfc"
                         "ck",
                         "results_whole_blocks.txt"}};
  for (const Case& c : cases) {
    result = run_zelk_encrypt(work_.path(), {"-d", c.file, "opened.txt", c.password, "ignored"});
    EXPECT_EQ(result.exit_code, 0) << c.file;
    EXPECT_EQ(result.err, "") << c.file;
    EXPECT_EQ(work_file("opened.txt"), read_file(data_ / c.plain)) << c.file;
  }
}

TEST_F(EncryptTool, RoundTripUnderKeySettings) {
  // With both settings naming the same key, -d opens what -e made.
  const std::map<std::string, std::string> env = {{"ZELK_PARAMETER_FILE_KEY", "K3y-Tst!"},
                                                  {"ZELK_RESULTS_FILE_KEY", "K3y-Tst!"}};
  struct Case {
    std::string plain;
    std::size_t encrypted_size;  // magic, length block, "@pw 1#" block, payload
    std::string opened;
  };
  const Case cases[] = {
      {"", 24, ""},
      {"0123456789abcdef", 40, "0123456789abcdef"},
      {"20 bytes of text...\n", 48, "20 bytes of text...\n"},
      {"\xff\x01\r\n\xe4", 32, "\xff\x01\r\n\xe4"},
      {std::string("ab\0cd", 5), 32, "ab"},  // a zero byte ends the payload for every reader
  };
  for (const Case& c : cases) {
    write_file(work_ / "plain.txt", c.plain);
    auto result = run_zelk_encrypt(work_.path(), {"-e", "plain.txt", "file.enc", "pw 1"}, env);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(fs::file_size(work_ / "file.enc"), c.encrypted_size) << c.plain.size() << " bytes";
    result = run_zelk_encrypt(work_.path(), {"-d", "file.enc", "opened.txt", "pw 1"}, env);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(work_file("opened.txt"), c.opened) << c.plain.size() << " bytes";
  }
  // Under the default keys the two kinds of file stay apart.
  const auto result = run_zelk_encrypt(work_.path(), {"-d", "file.enc", "opened.txt", "pw 1"});
  EXPECT_EQ(result.exit_code, 12);
}

TEST_F(EncryptTool, PasswordFromStandardInput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string stdin_text;
    int exit_code;
    const char* made;      // the file the run writes
    const char* expected;  // the reference it must equal
  };
  const Case cases[] = {
      {"-e, one line", {"-e", "parameters.txt", "made.enc", "-"}, kPassword + "\n", 0, "made.enc", "parameters.enc"},
      {"-e, no line feed", {"-e", "parameters.txt", "made.enc", "-"}, kPassword, 0, "made.enc", "parameters.enc"},
      {"-e, only the first line",
       {"-e", "parameters.txt", "made.enc", "-"},
       kPassword + "\nmore\n",
       0,
       "made.enc",
       "parameters.enc"},
      {"-d",
       {"-d", "results_whole_blocks.enc", "opened.txt", "-"},
       "r\xfc"
       "ck\n",
       0,
       "opened.txt",
       "results_whole_blocks.txt"},
      {"-d, empty input is the empty password",
       {"-d", "results_padded.enc", "opened.txt", "-"},
       "",
       13,
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    fs::remove(work_ / "made.enc");
    fs::remove(work_ / "opened.txt");
    const auto result = run_zelk_encrypt(work_.path(), c.args, {}, c.stdin_text);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
    if (c.exit_code == 0) {
      EXPECT_EQ(result.err, "") << c.name;  // no prompt when stdin is no terminal
    }
    if (c.made != nullptr) {
      EXPECT_EQ(work_file(c.made), read_file(data_ / c.expected)) << c.name;
    }
  }
}

}  // namespace
