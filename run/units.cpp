#include "run/units.h"

SignalType signal_type_code(const std::string&) { return 0; }
std::string dimension_name(SignalType) { return "unknown"; }
double time_unit_factor(const std::string&) { return 1.0; }
double angle_unit_factor(const std::string&) { return 1.0; }
double length_unit_factor(const std::string&) { return 1.0; }
double mass_unit_factor(const std::string&) { return 1.0; }
double mass_length_unit_factor(const std::string&) { return 1.0; }
double mass_area_unit_factor(const std::string&) { return 1.0; }
void compute_output_unit_factors() {
  for (double& factor : global_state->signal_types->factor) factor = 1.0;
}
