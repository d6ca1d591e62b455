#include "run/parameter_checks.h"

#include "run/messages.h"

namespace {

void check_exponent(const char* name, int value, const std::string& where) {
  if (value < 0) fatal_error(std::string("Error: ") + name + " < 0" + where);
}

}  // namespace

void check_prompted_value(int row, const GlobalParameters& p, const std::string& where) {
  switch (row) {
    case kRowK:
      check_exponent("K", p.k, where);
      break;
    case kRowKV:
      check_exponent("K_V", p.k_v, where);
      break;
    case kRowKG:
      check_exponent("K_G", p.k_g, where);
      break;
    case kRowKP:
      check_exponent("K_P", p.k_p, where);
      break;
    case kRowDMin:
      if (p.d_min > 1.0) fatal_error("Error: D_MIN > 1.0" + where);
      break;
    case kRowDMax:
      if (p.d_max > 1.0) fatal_error("Error: D_MAX > 1.0" + where);
      break;
    case kRowIntMin:
      if (!(p.int_min > 0.0 && p.int_min <= 1.0)) {
        fatal_error(strprintf("Error: INT_MIN %f out of bounds (0-1)", p.int_min) + where);
      }
      break;
    default:
      break;
  }
}
