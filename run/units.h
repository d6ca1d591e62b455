// Signal-type codes, dimension names and unit factors.
#pragma once

#include <string>

#include "run/model.h"

// Code of the two letters that start `text`; 0 (with a message for texts of
// two or more characters) when they are no known code.
SignalType signal_type_code(const std::string& text);
// Dimension name of a code; "unknown" for 0 and every code outside 1..39.
std::string dimension_name(SignalType code);

double time_unit_factor(const std::string& text);
double angle_unit_factor(const std::string& text);
double length_unit_factor(const std::string& text);
double mass_unit_factor(const std::string& text);
double mass_length_unit_factor(const std::string& text);
double mass_area_unit_factor(const std::string& text);

// Fills SignalTypeTable::factor of all types from their output unit texts.
void compute_output_unit_factors();
