#include "curve_input/curve_file.h"

int read_curve_file(const std::string&, std::vector<Curve>& curves) {
  curves.clear();
  return 0;
}

void free_curve(Curve& curve) { curve = Curve{}; }
