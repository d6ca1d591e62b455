/*
 * Maps the two letters of a signal type to its code and dimension name, and turns each type's
 * output unit text into a factor. compute_output_unit_factors reads the unit texts of the shared
 * signal-type table in global_state and writes each factor back into that table.
 * output_unit_factor splits a text at its first slash and combines the factors of simple units,
 * exact names, and product spellings found as substrings. A unit text it cannot read ends the run
 * through fatal_error, naming the kind of unit and the text.
 */
#include "run/units.h"

#include <array>
#include <cctype>

#include "run/messages.h"

namespace {

// One row of kTypes: the two letters that start a signal type in a channel name, and the dimension
// name shown for it.
struct TypeName {
  const char* letters;
  const char* dimension;
};

// Indexed by SignalType; row 0 is the unknown type.
constexpr std::array<TypeName, kSignalTypeCount> kTypes = {{
    {"", "unknown"},
    {"AA", "Angular Acceleration"},
    {"AC", "Acceleration"},
    {"AD", "Auditory Damage Units"},
    {"AN", "Angle"},
    {"AV", "Angular Velocity"},
    {"CH", "Charge"},
    {"CU", "Current"},
    {"DB", "Decibel"},
    {"DC", "Distance"},
    {"DS", "Displacement"},
    {"DV", "Displacement"},
    {"EN", "Energy"},
    {"EV", "Event"},
    {"FO", "Force"},
    {"FR", "Frequency"},
    {"HU", "Humidity"},
    {"IL", "Illuminance"},
    {"IM", "Impulse"},
    {"LE", "Lever Arm"},
    {"LF", "luminous flux"},
    {"LI", "Luminous Intensity"},
    {"LU", "Luminance"},
    {"MA", "Mass"},
    {"MO", "Moment"},
    {"PO", "Power"},
    {"PR", "Pressure"},
    {"RE", "Resistance"},
    {"SA", "Solid angle"},
    {"SE", "Sensitivity"},
    {"SP", "Peak Sound Pressure Level"},
    {"ST", "Strain"},
    {"TE", "Temperature"},
    {"TI", "Time"},
    {"VA", "Velocity"},
    {"VD", "Velocity"},
    {"VE", "Velocity"},
    {"VO", "Voltage"},
    {"VU", "Volume"},
    {"00", "Others"},
}};

// True when the form occurs anywhere in the text, not only when it is the whole text.
bool contains(const std::string& text, const char* form) { return text.find(form) != std::string::npos; }

// A pair of spellings of one unit product ("kg*mm" or "mm*kg") and its factor.
struct UnitForm {
  const char* first;
  const char* second;
  double factor;
};

// The factor of the first form that occurs anywhere in the text.
template <std::size_t N>
bool find_form(const std::string& text, const std::array<UnitForm, N>& forms, double& factor) {
  // Forms are tried in array order and the first hit wins, so a spelling that contains a shorter
  // one must come earlier; `factor` is left untouched on a miss.
  for (const UnitForm& form : forms) {
    if (contains(text, form.first) || contains(text, form.second)) {
      factor = form.factor;
      return true;
    }
  }
  return false;
}

// Never returns: the run ends through fatal_error with "Error: unknown <what>: <text>", which lets
// the factor functions end without a return after their last test.
[[noreturn]] void unknown_unit(const char* what, const std::string& text) {
  fatal_error(strprintf("Error: unknown %s: %s", what, text.c_str()));
}

// Time squared: "s*s" (which "ms*ms" also contains) before "ms*ms".
double time_squared_factor(const std::string& text) {
  if (contains(text, "s*s")) return 1.0;
  if (contains(text, "ms*ms")) return 1e-6;
  unknown_unit("time unit", text);
}

double time_cubed_factor(const std::string& text) {
  if (contains(text, "s*s*s")) return 1.0;
  if (contains(text, "ms*ms*ms")) return 1e-9;
  unknown_unit("time unit", text);
}

// A unit text split at its first '/'.
struct Fraction {
  bool split = false;
  std::string prefix;
  std::string suffix;
};

Fraction split_at_slash(const std::string& text) {
  const std::size_t slash = text.find('/');
  // Without a slash the default Fraction comes back, with split false and both parts empty;
  // "a/b/c" splits into "a" and "b/c".
  if (slash == std::string::npos) return {};
  return {true, text.substr(0, slash), text.substr(slash + 1)};
}

// Prefix factor over suffix factor; the prefix is read (and reported when it
// fails) first.
double ratio(const Fraction& f, double (*prefix_factor)(const std::string&),
             double (*suffix_factor)(const std::string&)) {
  const double numerator = prefix_factor(f.prefix);
  return numerator / suffix_factor(f.suffix);
}

double whole_text_factor(const std::string& text, std::initializer_list<std::pair<const char*, double>> units,
                         const char* what) {
  for (const auto& [unit, factor] : units) {
    // Only an exact match of the whole text counts, so "kN " with a trailing blank ends the run.
    if (text == unit) return factor;
  }
  unknown_unit(what, text);
}

double pressure_divisor(const std::string& suffix) {
  // The divisor is length times time squared: "mm*ms*ms" gives 0.001 times 0.000001 = 1e-9; the mm
  // forms come before the m forms, which they contain.
  static constexpr std::array<UnitForm, 4> kForms = {{
      {"mm*ms*ms", "ms*ms*mm", 1e-9},
      {"m*ms*ms", "ms*ms*m", 1e-6},
      {"mm*s*s", "s*s*mm", 0.001},
      {"m*s*s", "s*s*m", 1.0},
  }};
  double divisor = 0.0;
  if (!find_form(suffix, kForms, divisor)) unknown_unit("unit", suffix);
  return divisor;
}

double moment_factor(const std::string& text) {
  // "kN*mm" contains "kN*m", "N*mm" and "N*m", so it is listed first, and "N*mm" comes before
  // "N*m"; "kN*mm" is 1000 times 0.001 = 1.0.
  static constexpr std::array<UnitForm, 4> kForms = {{
      {"kN*mm", "mm*kN", 1.0},
      {"N*mm", "mm*N", 0.001},
      {"kN*m", "m*kN", 1000.0},
      {"N*m", "m*N", 1.0},
  }};
  double factor = 0.0;
  if (!find_form(text, kForms, factor)) unknown_unit("moment unit", text);
  return factor;
}

// The factor of one output unit text of a signal type.
double output_unit_factor(SignalType type, const std::string& text) {
  const Fraction f = split_at_slash(text);
  switch (type) {
    case kTypeAA:
      return f.split ? ratio(f, angle_unit_factor, time_squared_factor) : 1.0;
    case kTypeAC:
      // "mm/s*s" gives a length of 0.001 over a time of 1.0 = 0.001; without a slash only "g" has
      // a factor other than 1.0.
      if (f.split) return ratio(f, length_unit_factor, time_squared_factor);
      return text == "g" ? 9.81 : 1.0;
    case kTypeAN:
      return angle_unit_factor(text);
    case kTypeAV:
      return f.split ? ratio(f, angle_unit_factor, time_unit_factor) : 1.0;
    case kTypeDC:
    case kTypeDS:
    case kTypeDV:
    case kTypeLE:
      return length_unit_factor(text);
    case kTypeEN:
      if (f.split) return ratio(f, mass_area_unit_factor, time_squared_factor);
      // Without a slash the text must be exactly one of the listed names; any other, "Nm" say,
      // ends the run as an unknown energy unit.
      return whole_text_factor(text, {{"kJ", 1000.0}, {"MJ", 1e6}, {"mJ", 0.001}, {"J", 1.0}}, "energy unit");
    case kTypeFO:
      if (f.split) return ratio(f, mass_length_unit_factor, time_squared_factor);
      return whole_text_factor(text, {{"kN", 1000.0}, {"mN", 0.001}, {"N", 1.0}}, "force unit");
    case kTypeFR:
      // Frequencies are multiplied by the factor of the time unit after '/'.
      return f.split ? time_unit_factor(f.suffix) : 1.0;
    case kTypeIM:
      return f.split ? ratio(f, mass_length_unit_factor, time_unit_factor) : 1.0;
    case kTypeMA:
      return mass_unit_factor(text);
    case kTypeMO:
      if (f.split) return ratio(f, mass_area_unit_factor, time_squared_factor);
      return moment_factor(text);
    case kTypePO:
      if (f.split) return ratio(f, mass_area_unit_factor, time_cubed_factor);
      return whole_text_factor(text, {{"W", 1.0}, {"mW", 0.001}, {"kW", 1000.0}}, "power unit");
    case kTypePR:
      // Pressure divides the mass factor by pressure_divisor, so "t/mm*s*s" gives 1000 over 0.001
      // = 1e6.
      if (f.split) return ratio(f, mass_unit_factor, pressure_divisor);
      return whole_text_factor(text, {{"Pa", 1.0}, {"mPa", 0.001}, {"kPa", 1000.0}}, "pressure unit");
    case kTypeTI:
      return time_unit_factor(text);
    case kTypeVA:
    case kTypeVD:
    case kTypeVE:
      return f.split ? ratio(f, length_unit_factor, time_unit_factor) : 1.0;
    case kTypeVU:
      // The volume text is searched, not compared, and needs no slash; unknown_unit does not
      // return, so control never falls into the cases below.
      if (contains(text, "m*m*m")) return 1.0;
      if (contains(text, "mm*mm*mm")) return 1e-9;
      unknown_unit("length unit", text);
    case kTypeUnknown:
    case kTypeAD:
    case kTypeCH:
    case kTypeCU:
    case kTypeDB:
    case kTypeEV:
    case kTypeHU:
    case kTypeIL:
    case kTypeLF:
    case kTypeLI:
    case kTypeLU:
    case kTypeRE:
    case kTypeSA:
    case kTypeSE:
    case kTypeSP:
    case kTypeST:
    case kTypeTE:
    case kTypeVO:
    case kTypeOthers:  // no conversion
      break;
  }
  return 1.0;
}

}  // namespace

SignalType signal_type_code(const std::string& text) {
  // Only the first two characters count, so "ACX" and "AC" both give the acceleration code; the
  // loop starts at 1 because row 0 has empty letters.
  if (text.size() < 2) return kTypeUnknown;
  for (int code = 1; code < kSignalTypeCount; ++code) {
    if (text[0] == kTypes[code].letters[0] && text[1] == kTypes[code].letters[1]) return static_cast<SignalType>(code);
  }
  print_message(strprintf("Signal type in: '%s' unknown\n", text.c_str()));
  return kTypeUnknown;
}

std::string dimension_name(SignalType code) {
  // Codes outside 1 to kSignalTypeCount - 1, negative ones included, fall back to row 0.
  if (code < 1 || code >= kSignalTypeCount) return kTypes[0].dimension;
  return kTypes[code].dimension;
}

double time_unit_factor(const std::string& text) {
  if (text == "ms") return 0.001;
  if (text == "s") return 1.0;
  unknown_unit("time unit", text);
}

double angle_unit_factor(const std::string& text) {
  std::string upper = text;
  // Upper-casing makes "deg", "Deg" and "DEG" equal; the error message still quotes the text as
  // given.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "RAD") return 1.0;
  if (upper == "GRAD") return 0.015707963267948967;
  if (upper == "DEG") return 0.017453292519943295;
  unknown_unit("angle unit", text);
}

double length_unit_factor(const std::string& text) {
  if (text == "mm") return 0.001;
  if (text == "m") return 1.0;
  unknown_unit("length unit", text);
}

double mass_unit_factor(const std::string& text) {
  if (text == "kg") return 1.0;
  if (text == "t") return 1000.0;
  unknown_unit("mass unit", text);
}

double mass_length_unit_factor(const std::string& text) {
  // "kg*mm" contains "kg*m" and "t*mm" contains "t*m", so the mm forms are listed first; either
  // order of the two units is accepted.
  static constexpr std::array<UnitForm, 4> kForms = {{
      {"kg*mm", "mm*kg", 0.001},
      {"t*mm", "mm*t", 1.0},
      {"kg*m", "m*kg", 1.0},
      {"t*m", "m*t", 1000.0},
  }};
  double factor = 0.0;
  if (!find_form(text, kForms, factor)) unknown_unit("unit", text);
  return factor;
}

double mass_area_unit_factor(const std::string& text) {
  static constexpr std::array<UnitForm, 4> kForms = {{
      {"kg*m*m", "m*m*kg", 1.0},
      {"t*m*m", "m*m*t", 1000.0},
      {"t*mm*mm", "mm*mm*t", 0.001},
      {"kg*mm*mm", "mm*mm*kg", 1e-6},
  }};
  double factor = 0.0;
  if (!find_form(text, kForms, factor)) unknown_unit("unit", text);
  return factor;
}

void compute_output_unit_factors() {
  SignalTypeTable& table = *global_state->signal_types;
  // Filling with 1.0 first leaves row 0, and every type without a unit text, at a factor of 1.0.
  table.factor.fill(1.0);
  for (int type = 1; type < kSignalTypeCount; ++type) {
    const std::string& text = table.unit_text[type];
    if (!text.empty()) table.factor[type] = output_unit_factor(static_cast<SignalType>(type), text);
  }
}
