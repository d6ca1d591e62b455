// The encrypted-file format, read by zelk (PARAM_FILE) and by zelk_encrypt.
#include <stdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypt/des.h"
#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "encrypt_tool/encrypt_tool.h"
#include "fuzz/harness/fuzz_run.h"
#include "fuzz/harness/fuzz_targets.h"
#include "run/control_file.h"
#include "run/model.h"

namespace fuzz {

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A control file whose PARAM_FILE names params.enc, so parse_control_file reads the fuzzed content
// through the encrypted-file path.
constexpr const char* kParameterControlFile =
    "BEGIN GLOBAL_PARAMETERS\n"
    "PARAM_FILE params.enc\n"
    "END GLOBAL_PARAMETERS\n";

// A result that contradicts the format is a finding like a crash.
void require(bool condition) {
  if (!condition) std::abort();
}

// An unopenable file gives the empty string; the content is gathered in 4096-byte reads.
std::string read_whole_file(const char* path) {
  FilePtr file(std::fopen(path, "rb"), &std::fclose);
  std::string content;
  if (!file) return content;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, count);
  return content;
}

// The text up to the first line feed and the rest.
std::pair<std::string, std::string> password_and_payload(std::string_view text) {
  const std::size_t line_end = text.find('\n');
  // A text without a line feed is all password, and the payload is empty.
  if (line_end == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, line_end)), std::string(text.substr(line_end + 1))};
}

// An encrypted file as zelk_encrypt -e makes it: the payload's bytes as they
// stand, the last block zero-filled.
std::string encrypted_file(const std::string& key, const std::string& password, const std::string& payload) {
  // open_memstream gathers the writes in memory; buffer and length are only settled after fclose,
  // so the copy is made after it and the buffer is released with free.
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* file = open_memstream(&buffer, &length);
  require(file != nullptr);
  write_encrypted_header(file, key);
  write_password_block(file, key, password);
  const auto* key_bytes = reinterpret_cast<const unsigned char*>(key.data());
  // Example: a 10-byte payload gives two blocks, the second holding 2 payload bytes and 6 zeros.
  for (std::size_t offset = 0; offset < payload.size(); offset += 8) {
    unsigned char plain[8] = {};
    std::memcpy(plain, payload.data() + offset, std::min<std::size_t>(8, payload.size() - offset));
    unsigned char cipher[8];
    des_encrypt_block(plain, cipher, key_bytes);
    std::fwrite(cipher, 1, sizeof cipher, file);
  }
  std::fclose(file);
  std::string content(buffer, length);
  std::free(buffer);
  return content;
}

int run_encrypt_tool(const char* option, const char* input, const char* output, const std::string& password) {
  // Five arguments plus the closing null pointer; argc 5 meets the tool's minimum argument count.
  std::vector<std::string> arguments = {"zelk_encrypt", option, input, output, password};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Not encrypt_tool_main: the tool's signal handlers would take the
  // fuzzer's own signals (SIGALRM of its time-out) in every thread.
  return encrypt_tool_command(static_cast<int>(arguments.size()), argv.data());
}

// A command-line argument ends at its first zero byte.
std::string as_argument(const std::string& text) { return std::string(text.c_str()); }

}  // namespace

// The first byte picks the mode: even passes the rest as a plain parameter file, odd encrypts it
// with the parameter-file key, using its first line as the password. Without a valid key nothing
// runs.
int param_file_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = as_text(data + 1, size - 1);
  std::string file_content;
  if (data[0] % 2 == 0) {
    file_content = std::string(rest);
  } else {
    const std::optional<std::string> key = parameter_file_key();
    if (!key) return 0;
    const auto parts = password_and_payload(rest);
    file_content = encrypted_file(*key, parts.first, parts.second);
  }
  run_in_work_directory({{"zelk.ctl", kParameterControlFile}, {"params.enc", std::move(file_content)}}, [] {
    global_state->control_file = "zelk.ctl";
    parse_control_file();
  });
  return 0;
}

int encrypt_tool_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = as_text(data + 1, size - 1);
  // Case 0 feeds raw bytes to decryption with its result unchecked, case 1 checks a round trip
  // through a well-formed file, and the rest checks encryption by deciphering its output here.
  switch (data[0] % 3) {
    case 0:
      run_in_work_directory({{"in.enc", std::string(rest)}},
                            [] { run_encrypt_tool("-d", "in.enc", "out.txt", "secret"); });
      break;
    case 1: {
      const std::optional<std::string> key = results_file_key();
      if (!key) return 0;
      const auto parts = password_and_payload(rest);
      // The file is encrypted with the same cut password that the command line carries, so
      // decryption must accept it.
      const std::string password = as_argument(parts.first);
      const std::string& payload = parts.second;
      run_in_work_directory({{"in.enc", encrypted_file(*key, password, payload)}}, [&password, &payload] {
        const int code = run_encrypt_tool("-d", "in.enc", "out.txt", password);
        // "-" reads the password from standard input, which is empty here.
        if (password == "-") return;
        require(code == 0);
        // Decryption stops after the block holding the first zero byte, so the expected output
        // ends at the payload's first zero: "ab\0cd" gives "ab".
        require(read_whole_file("out.txt") == std::string(payload.c_str()));
      });
      break;
    }
    default: {
      const std::optional<std::string> key = parameter_file_key();
      if (!key) return 0;
      const std::string plain(rest);
      run_in_work_directory({{"in.txt", plain}}, [&plain, &key] {
        require(run_encrypt_tool("-e", "in.txt", "out.enc", "secret") == 0);
        FilePtr file(std::fopen("out.enc", "rb"), &std::fclose);
        require(file != nullptr);
        require(check_encrypted_header(file.get(), *key));
        require(read_password_block(file.get(), *key, "secret").has_value());
        std::string deciphered;
        unsigned char cipher[8];
        std::size_t count = 0;
        while ((count = std::fread(cipher, 1, sizeof cipher, file.get())) == sizeof cipher) {
          unsigned char block[8];
          des_decrypt_block(cipher, block, reinterpret_cast<const unsigned char*>(key->data()));
          deciphered.append(reinterpret_cast<const char*>(block), sizeof block);
        }
        // A count of 0 shows the encrypted payload is a whole number of 8-byte blocks.
        require(count == 0);
        std::string padded = plain;
        // The plain text rounded up to whole blocks with zeros, as the tool pads it: 10 bytes
        // become 16.
        padded.resize((plain.size() + 7) / 8 * 8, '\0');
        require(deciphered == padded);
      });
      break;
    }
  }
  return 0;
}

}  // namespace fuzz
