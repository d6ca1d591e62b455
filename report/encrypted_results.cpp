#include "report/encrypted_results.h"

#include <cerrno>

#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "process/output_files.h"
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

  // The run's own file: a link at the name is replaced, and a failed write
  // leaves nothing.
  const OpenOutput output = open_output_file(kEncryptedResultsName, LinkAtName::kReplaced);
  if (output.file == nullptr) {
    fatal_file_error("Error: Can't write the encrypted results file ", kEncryptedResultsName, errno);
  }
  bool written = write_encrypted_header(output.file, *key);
  written = write_password_block(output.file, *key, global_state->parameter_password.value_or("")) && written;
  written = write_encrypted_text(output.file, *key, text) && written;
  // A file still open goes with the end of the run; a failed close has
  // removed it.
  if (!written || !close_output_file(output.id)) {
    fatal_file_error("Error: Can't write the encrypted results file ", kEncryptedResultsName, errno);
  }
}
