// Reads the curve file named by its argument the way zelk does (with
// "zelk.msg" in the working directory) and lists the curves it got.
#include <cstdio>
#include <string>
#include <vector>

#include "curve_input/curve_file.h"
#include "process/out_of_memory.h"
#include "run/model.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: curve_dump FILE\n");
    return 2;
  }
  install_out_of_memory_handler();
  GlobalState state;
  global_state = &state;
  state.message_file = std::fopen("zelk.msg", "w");
  const std::vector<Curve> curves = read_curve_file(argv[1]);
  std::printf("%zu curves\n", curves.size());
  for (const Curve& curve : curves) {
    std::printf("%s: %zu points\n", curve.name ? curve.name->c_str() : "(no name)", curve.points.size());
  }
  if (state.message_file != nullptr) std::fclose(state.message_file);
  return 0;
}
