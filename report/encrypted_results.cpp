#include "report/encrypted_results.h"

#include <cstdio>
#include <filesystem>

#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "report/output_file.h"
#include "run/messages.h"
#include "run/model.h"

namespace {

constexpr const char* kEncryptedResultsName = "result_zelk.enc";

}  // namespace

void write_encrypted_results(const std::string& text) {
  const std::optional<std::string> key = results_file_key();
  // The key setting was checked when the parameter file was opened.
  if (!key)
    fatal_error(strprintf("Error: Environment variable %s must hold exactly 8 characters", kResultsFileKeyVariable));

  std::FILE* file = std::fopen(kEncryptedResultsName, "wb");
  if (file == nullptr) fatal_file_error("Error: Can't write the encrypted results file ", kEncryptedResultsName);
  bool written = write_encrypted_header(file, *key);
  written = write_password_block(file, *key, global_state->parameter_password.value_or("")) && written;
  written = write_encrypted_text(file, *key, text) && written;
  if (std::fclose(file) != 0) written = false;
  if (!written) {
    // No half-written file stays behind.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(kEncryptedResultsName, ignored)) {
      std::filesystem::remove(kEncryptedResultsName, ignored);
    }
    fatal_file_error("Error: Can't write the encrypted results file ", kEncryptedResultsName);
  }
}
