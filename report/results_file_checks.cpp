/*
 * Checks, before the rating, that the results file and the encrypted results file can be written
 * and do not land on the run's own files. written_entry follows links by hand, so a name leading
 * nowhere yet still resolves to where the file would be made. identity_of compares files that
 * already exist. require_writable asks foreseen_opening_error, and any nonzero error ends the run
 * after writing the message to the message file.
 */
#include "report/results_file_checks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "process/opening_check.h"
#include "process/output_files.h"
#include "report/file_identity.h"
#include "run/messages.h"
#include "run/model.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEncryptedResultsName = "result_zelk.enc";

// The directory entry that writing a name given with -o reaches: links
// followed, the last one too, also where it leads to nothing yet (the file
// is made there).
fs::path written_entry(const std::string& path) {
  // After 40 links the loop stops and uses the entry reached so far.
  constexpr int kMostLinks = 40;  // as the system follows them
  std::error_code error;
  fs::path entry = fs::absolute(path, error);
  for (int links = 0; links < kMostLinks && fs::is_symlink(fs::symlink_status(entry, error)); ++links) {
    const fs::path target = fs::read_symlink(entry, error);
    if (error) break;
    // A relative link target is taken from the link's own directory.
    entry = target.is_absolute() ? target : entry.parent_path() / target;
  }
  // Only the parent is canonicalised; the last component stays as reached, because it may not
  // exist yet.
  return fs::weakly_canonical(entry.parent_path(), error) / entry.filename();
}

[[noreturn]] void refuse_own_name(const std::string& results_file, const char* own_name) {
  fatal_error(strprintf("Error: Results file %s given with -o is the run's own %s; choose another name",
                        results_file.c_str(), own_name));
}

void require_writable(const char* what, const std::string& path, LinkAtName link) {
  const int error = foreseen_opening_error(path, link);
  if (error == 0) return;
  write_message_file(what);
  fatal_error(strprintf("%s%s (%s)", what, path.c_str(), std::strerror(error)));
}

}  // namespace

void check_results_file() {
  const GlobalState& state = *global_state;
  // Only a name given with -o is compared against the log and message files.
  if (!state.results_file_default) {
    const std::optional<FileIdentity> written = identity_of(state.results_file);
    if (written && written == identity_of(state.log_file)) refuse_own_name(state.results_file, "zelk.log");
    if (written && written == identity_of(state.message_file)) refuse_own_name(state.results_file, "zelk.msg");
  }
  require_writable("Error: Can't write the results file ", state.results_file,
                   state.results_file_default ? LinkAtName::kReplaced : LinkAtName::kFollowed);
}

void check_encrypted_results_file() {
  const GlobalState& state = *global_state;
  if (!state.parameters_encrypted) return;
  if (!state.results_file_default) {
    std::error_code error;
    const fs::path own_entry = fs::weakly_canonical(fs::current_path(error), error) / kEncryptedResultsName;
    const std::optional<FileIdentity> own_file = own_file_identity(kEncryptedResultsName);
    // Equal entries catch the case where neither file exists yet, while equal identities catch any
    // other name for an existing result_zelk.enc.
    if (written_entry(state.results_file) == own_entry || (own_file && identity_of(state.results_file) == own_file)) {
      refuse_own_name(state.results_file, kEncryptedResultsName);
    }
  }
  require_writable("Error: Can't write the encrypted results file ", kEncryptedResultsName, LinkAtName::kReplaced);
}
