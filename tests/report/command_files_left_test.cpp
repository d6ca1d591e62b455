// HyperGraph and LSPOST command files are written side by side (the master,
// the loadcase and the signal file at once): when one of them cannot be
// written, the run ends and removes the others with it, so every command
// file left is whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "process/made_directories.h"
#include "report/postprocessors/hypergraph.h"
#include "report/postprocessors/lspost.h"
#include "tests/report/postprocessor_state.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using postprocessor_test::default_record;
using postprocessor_test::PostprocessorState;

namespace {

struct Writer {
  const char* directory;
  CurveFormat format;
  void (*write)();
};

std::map<std::string, std::string> files_below(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& file : test_support::list_files(dir)) files[file] = test_support::read_file(dir / file);
  return files;
}

TEST(CommandFilesLeftDeathTest, AreWholeOrAbsentAfterAFailedWrite) {
  for (const Writer& writer : {Writer{"hypergraph", kCurveFormatHypergraph, write_hypergraph_files},
                               Writer{"lspost", kCurveFormatLspost, write_lspost_files}}) {
    SCOPED_TRACE(writer.directory);
    PostprocessorState pp(writer.format);
    pp.add(default_record(2));
    pp.add(default_record(3));
    writer.write();
    const std::map<std::string, std::string> complete = files_below(writer.directory);
    // A limit just below the size of each file: that file fails, perhaps
    // while others are open.
    for (const auto& [failing, text] : complete) {
      SCOPED_TRACE(failing);
      fs::remove_all(writer.directory);
      ASSERT_TRUE(make_output_directory(writer.directory));
      const auto write_limited = [&] {
        const test_support::FileSizeLimit limit(text.size() - 1);
        writer.write();
        std::exit(0);
      };
      EXPECT_EXIT(write_limited(), testing::ExitedWithCode(1), "^Error: Can't create file .* \\(File too large\\)");
      const std::map<std::string, std::string> left = files_below(writer.directory);
      EXPECT_EQ(left.count(failing), 0u);
      for (const auto& [name, content] : left) {
        EXPECT_TRUE(content == complete.at(name))
            << name << ": " << content.size() << " bytes, whole " << complete.at(name).size();
      }
    }
  }
}

}  // namespace
