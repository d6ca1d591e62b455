#include "encrypt_tool/encrypt_tool.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "crypt/des.h"
#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "encrypt_tool/password_input.h"
#include "process/ending_signals.h"
#include "process/error_reason.h"
#include "process/output_files.h"

namespace {

// Exit codes.
constexpr int kSuccess = 0;
constexpr int kTooFewArguments = 1;
constexpr int kUnknownOption = 2;
constexpr int kInvalidKeySetting = 3;
constexpr int kDecryptInputNotOpened = 11;
constexpr int kDecryptNotEncrypted = 12;
constexpr int kDecryptWrongPassword = 13;
constexpr int kDecryptOutputFailed = 14;
constexpr int kEncryptInputNotOpened = 21;
constexpr int kEncryptOutputFailed = 22;

constexpr const char* kPasswordFromStdinNote = "A password - is read from standard input.\n";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int fail(int code, const char* format, const char* path) {
  std::fprintf(stderr, format, path);
  return code;
}

// The output's writes, checked one by one: the first that fails keeps its
// reason, and nothing is written after it.
class CheckedOutput {
 public:
  explicit CheckedOutput(const OpenOutput& output) : output_(output) {}

  std::FILE* file() const { return output_.file; }
  bool failed() const { return failed_; }

  // Takes the result of a write to file(); false once any write failed.
  bool written(bool whole) {
    if (!whole && !failed_) {
      failed_ = true;
      reason_ = errno;
    }
    return !failed_;
  }

  // Closes the output; one that could not be written whole is removed
  // (truncated behind a link), and the message names the reason.
  int close(int code, const char* path) {
    if (failed_) {
      discard_output_file(output_.id);
    } else if (!close_output_file(output_.id)) {
      reason_ = errno;
    } else {
      return kSuccess;
    }
    std::fprintf(stderr, "Error: Can't write file %s%s\n", path, error_reason(reason_).c_str());
    return code;
  }

  // Removes the output, as after a failed read of the input.
  void discard() { discard_output_file(output_.id); }

 private:
  OpenOutput output_;
  bool failed_ = false;
  int reason_ = 0;
};

// True when `output_path` names the regular file that `input` reads:
// opening it for writing would truncate the input before it is read.
bool is_same_file(std::FILE* input, const char* output_path) {
  struct stat in_status {};
  struct stat out_status {};
  if (fstat(fileno(input), &in_status) != 0 || stat(output_path, &out_status) != 0) return false;
  return S_ISREG(in_status.st_mode) && in_status.st_dev == out_status.st_dev && in_status.st_ino == out_status.st_ino;
}

std::string password_text(const char* argument) {
  if (std::strcmp(argument, "-") == 0) return read_password_from_stdin();
  return argument;
}

// The output is opened as zelk opens a results file named with -o
// (process/output_files.h): a link is followed, a descriptor the shell opened
// ("/dev/stdout") is written through, and an output that fails is removed
// (truncated behind a link; a device stays as it is).
OpenOutput open_output(const char* path) { return open_output_file(path, LinkAtName::kFollowed); }

const unsigned char* key_bytes(const std::string& key) { return reinterpret_cast<const unsigned char*>(key.data()); }

int encrypt(const char* input_path, const char* output_path, const char* password_argument) {
  const std::optional<std::string> key = parameter_file_key();
  if (!key)
    return fail(kInvalidKeySetting, "Error: Environment variable %s must hold exactly 8 characters\n",
                kParameterFileKeyVariable);

  FilePtr input(std::fopen(input_path, "rb"));
  if (!input) return fail(kEncryptInputNotOpened, "Error: Can't open file %s\n", input_path);
  if (is_same_file(input.get(), output_path))
    return fail(kEncryptOutputFailed, "Error: Output file %s is the input file\n", output_path);
  const std::string password = password_text(password_argument);
  const OpenOutput output = open_output(output_path);
  if (output.file == nullptr) return fail(kEncryptOutputFailed, "Error: Can't open file %s\n", output_path);

  CheckedOutput checked(output);
  if (checked.written(write_encrypted_header(checked.file(), *key))) {
    checked.written(write_password_block(checked.file(), *key, password));
  }
  // The plain file becomes the payload byte for byte; a last piece of 1 to
  // 7 bytes is zero-filled.
  while (!checked.failed()) {
    unsigned char plain[8] = {};
    const std::size_t count = std::fread(plain, 1, sizeof plain, input.get());
    if (count == 0) break;
    unsigned char cipher[8];
    des_encrypt_block(plain, cipher, key_bytes(*key));
    checked.written(std::fwrite(cipher, 1, sizeof cipher, checked.file()) == sizeof cipher);
    if (count < sizeof plain) break;
  }

  // A read error (such as a directory given as the input) must not pass for
  // the end of the plain file.
  if (std::ferror(input.get()) != 0) {
    checked.discard();
    return fail(kEncryptInputNotOpened, "Error: Can't read file %s\n", input_path);
  }
  return checked.close(kEncryptOutputFailed, output_path);
}

int decrypt(const char* input_path, const char* output_path, const char* password_argument) {
  const std::optional<std::string> key = results_file_key();
  if (!key)
    return fail(kInvalidKeySetting, "Error: Environment variable %s must hold exactly 8 characters\n",
                kResultsFileKeyVariable);

  FilePtr input(std::fopen(input_path, "rb"));
  if (!input) return fail(kDecryptInputNotOpened, "Can't open file: %s\n", input_path);
  if (!check_encrypted_header(input.get(), *key))
    return fail(kDecryptNotEncrypted, "Error: File %s not encryped by zelk_encrypt or wrong password!\n", input_path);
  const std::string password = password_text(password_argument);
  if (!read_password_block(input.get(), *key, password))
    return fail(kDecryptWrongPassword, "Error: wrong password for file: %s !\n", input_path);
  if (is_same_file(input.get(), output_path))
    return fail(kDecryptOutputFailed, "Error: Output file %s is the input file\n", output_path);
  const OpenOutput output = open_output(output_path);
  if (output.file == nullptr) return fail(kDecryptOutputFailed, "Error: Can't open file: %s\n", output_path);

  // The payload ends after the block that holds its first zero byte; a
  // truncated last block is dropped.
  CheckedOutput checked(output);
  unsigned char cipher[8];
  while (!checked.failed() && std::fread(cipher, 1, sizeof cipher, input.get()) == sizeof cipher) {
    unsigned char plain[8];
    des_decrypt_block(cipher, plain, key_bytes(*key));
    const std::size_t length = strnlen(reinterpret_cast<const char*>(plain), sizeof plain);
    checked.written(std::fwrite(plain, 1, length, checked.file()) == length);
    if (length < sizeof plain) break;
  }

  if (std::ferror(input.get()) != 0) {
    checked.discard();
    return fail(kDecryptInputNotOpened, "Can't read file: %s\n", input_path);
  }
  return checked.close(kDecryptOutputFailed, output_path);
}

}  // namespace

int encrypt_tool_main(int argc, char** argv) {
  // As in a run: a write past the file-size limit (ulimit -f) fails like one
  // on a full disk, and the output is removed, instead of the signal killing
  // the tool with the output half-written; a signal that ends the tool
  // (SIGTERM, Ctrl-C, a closed pipe, a batch queue's limit) removes the
  // output first.
  install_ending_signal_handlers();
  return encrypt_tool_command(argc, argv);
}

int encrypt_tool_command(int argc, char** argv) {
  if (argc < 5) {
    std::fputs(
        "Encrypt: program -e 'plain file' 'encrypted file' password \n"
        "Decrypt: program -d 'encrypted file' 'plain file' password \n",
        stderr);
    std::fputs(kPasswordFromStdinNote, stderr);
    return kTooFewArguments;
  }
  const std::string_view option = argv[1];
  if (option == "-e") return encrypt(argv[2], argv[3], argv[4]);
  if (option == "-d") return decrypt(argv[2], argv[3], argv[4]);
  std::fputs(
      "Encrypt: program -e 'plain file' password \n"
      "Decrypt: program -d 'encrypted file' password \n",
      stderr);
  std::fputs(kPasswordFromStdinNote, stderr);
  return kUnknownOption;
}
