/*
 * Links each signal of a loadcase to one curve of a data file. Every curve first gets a mapped
 * name, cut to kMappedNameLength characters, and a type and y name where it lacks them. Each
 * signal's name is then matched as a prefix against the mapped names in file order, with the ISO
 * positions selected in the parameters masked on both sides. Each matched curve is marked with its
 * signal index, the curves are sorted by that index, and those past the signal count are released.
 */
#include "rating/curve_assignment.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "curve_input/curve_file.h"
#include "run/messages.h"
#include "run/units.h"

namespace {

constexpr std::size_t kMappedNameLength = 16;

// The name of `curve` after the name mapping; the last mapping that lists
// it as an alias wins.
std::string mapped_name_of(const Curve& curve) {
  const std::string name = curve.name.value_or("");
  const std::string* mapped = &name;
  // There is no break, so every mapping is scanned and a later alias match overrides an earlier
  // one.
  for (const NameMapping& mapping : global_state->name_mappings) {
    for (const std::string& alias : mapping.aliases) {
      if (alias == name) mapped = &mapping.name;
    }
  }
  return *mapped;
}

void map_curve_name(Curve& curve) {
  std::string mapped = mapped_name_of(curve);
  const std::size_t full_length = mapped.size();
  if (mapped.size() > kMappedNameLength) mapped.resize(kMappedNameLength);
  // Characters 13 and 14 of an ISO channel name are its signal type.
  if (curve.y_type == kTypeUnknown && full_length > 13) curve.y_type = signal_type_code(mapped.substr(12));
  curve.mapped_name = mapped;
  if (!curve.y_name) curve.y_name = dimension_name(curve.y_type);
}

// ISO name positions that the matching ignores: characters 1-2 and 11-12.
std::string masked(std::string name, const GlobalParameters& parameters) {
  auto mask = [&name](std::size_t from) {
    for (std::size_t i = from; i < from + 2 && i < name.size(); ++i) name[i] = '*';
  };
  if (parameters.ignore_iso_1_2) mask(0);
  if (parameters.ignore_iso_11_12) mask(10);
  return name;
}

}  // namespace

int compare_curve_signal(const Curve& a, const Curve& b) { return a.signal_index - b.signal_index; }

void assign_curves_to_signals(const Loadcase& loadcase, DataFile& data_file) {
  const std::string path = data_file.path.value_or("");
  const std::string loadcase_name = loadcase.name.value_or("");
  const int signal_count = static_cast<int>(loadcase.signals.size());
  // A file with fewer curves than signals fails before any names are mapped.
  if (data_file.curve_count < signal_count) {
    fatal_error(strprintf("Error: File %s contains only %d curves (%d signals)", path.c_str(), data_file.curve_count,
                          signal_count));
  }
  for (Curve& curve : data_file.curves) map_curve_name(curve);

  const GlobalParameters& parameters = *global_state->parameters;
  for (int s = 0; s < signal_count; ++s) {
    const std::string signal_name = loadcase.signals[static_cast<std::size_t>(s)].name.value_or("");
    const std::string key = masked(signal_name, parameters);
    Curve* found = nullptr;
    std::string found_name;
    for (Curve& curve : data_file.curves) {
      const std::string candidate = masked(curve.mapped_name.value_or(""), parameters);
      // This is a prefix match and the first curve in file order wins. For example, key "AB"
      // matches "ABC".
      if (candidate.size() >= key.size() && candidate.compare(0, key.size(), key) == 0) {
        found = &curve;
        found_name = candidate;
        break;
      }
    }
    if (found == nullptr) {
      fatal_error(strprintf("Error: File %s doesn't contain a curve for signal %s ( (sub)loadcase %s ) !", path.c_str(),
                            signal_name.c_str(), loadcase_name.c_str()));
    }
    // Two signals whose keys select the same first curve end the run instead of sharing it.
    if (found->signal_index != kNoSignal) {
      fatal_error(strprintf("Error: Curve %s used for multiple signals ( (sub)loadcase %s ) !", found_name.c_str(),
                            loadcase_name.c_str()));
    }
    found->signal_index = s;
  }

  std::sort(data_file.curves.begin(), data_file.curves.end(),
            [](const Curve& a, const Curve& b) { return compare_curve_signal(a, b) < 0; });
  // The loop treats the first signal_count curves after sorting as the used ones and releases the
  // rest.
  for (std::size_t i = static_cast<std::size_t>(signal_count); i < data_file.curves.size(); ++i) {
    free_curve(data_file.curves[i]);
  }
}
