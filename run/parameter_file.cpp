#include "run/parameter_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>

#include "crypt/encrypted_file.h"
#include "crypt/file_keys.h"
#include "run/messages.h"
#include "run/model.h"

namespace {

// The key and the line reader's carried-byte counter of the open file.
std::string g_key;
int g_unread_count = 0;

std::string required_key(std::optional<std::string> key, const char* variable) {
  if (!key) fatal_error(strprintf("Error: Environment variable %s must hold exactly 8 characters", variable));
  return *key;
}

// The format is made of whole 8-byte blocks only.
bool whole_blocks(std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return true;
  return status.st_size % 8 == 0;
}

}  // namespace

void open_parameter_file(const std::string& path) {
  GlobalState& state = *global_state;
  g_key = required_key(parameter_file_key(), kParameterFileKeyVariable);
  // The results of such a run are encrypted too: a bad key setting stops the
  // run now rather than after all the rating work.
  required_key(results_file_key(), kResultsFileKeyVariable);

  state.parameter_file_path = path;
  state.parameter_file = std::fopen(path.c_str(), "rb");
  if (state.parameter_file == nullptr) fatal_error("Error: Can't open crypted parameter file !");
  if (!check_encrypted_header(state.parameter_file, g_key)) {
    fatal_error("Error: Crypted parameter file has wrong format !");
  }
  state.parameter_password = read_password_block(state.parameter_file, g_key);
  // A file cut short inside a block would lose its last parameters silently.
  if (!state.parameter_password || !whole_blocks(state.parameter_file)) {
    fatal_error("Error: Crypted parameter file seems to be damaged !");
  }
  g_unread_count = 0;
}

bool read_parameter_file_line(std::string& line) {
  GlobalState& state = *global_state;
  if (read_encrypted_line(state.parameter_file, g_key, g_unread_count, line) == 0) return false;
  if (!state.parameter_text) state.parameter_text.emplace();
  *state.parameter_text += line;
  return true;
}

void close_parameter_file() {
  GlobalState& state = *global_state;
  if (state.parameter_file != nullptr) std::fclose(state.parameter_file);
  state.parameter_file = nullptr;
  state.parameters_encrypted = true;
  g_key.clear();
}
