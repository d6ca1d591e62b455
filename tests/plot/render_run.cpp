// zelk's run with the images drawn after it: `render_run <control> [options]`
// runs zelk with -p (results file only) and then the image phase into a
// fresh "images" directory, as the report driver calls it.
#include <filesystem>
#include <string>
#include <vector>

#include "apps/zelk_main.h"
#include "plot/render.h"

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string no_report = "-p";
  args.push_back(no_report.data());
  const int code = zelk_main(static_cast<int>(args.size()), args.data());
  if (code != 0) return code;
  std::filesystem::create_directory("images");
  render_all_images(*global_state);
  return 0;
}
