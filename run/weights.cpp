#include "run/weights.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "run/messages.h"
#include "run/parameter_file_messages.h"
#include "run/terminal_input.h"
#include "run/units.h"

namespace {

// Signal types stand in characters 13-14 of ISO channel names.
SignalType type_of_signal_name(const std::string& name) {
  return name.size() > 12 ? signal_type_code(name.substr(12)) : kTypeUnknown;
}

// "[A]bort, [N]ormalise or [K]eep ?": A ends the run with exit code 0 (1 when
// a run file missed a write); the answer says whether to normalise.
bool user_wants_normalising() {
  const std::string answer = ask_for_word("[A]bort, [N]ormalise or [K]eep ? ", 12);
  if (answer.empty()) return false;
  const char first = answer[0];
  if (first == 'a' || first == 'A') std::exit(close_run_files(0));
  return first == 'n' || first == 'N';
}

// WF_NORM decides, or the user when it was not given.
bool should_normalise() {
  switch (global_state->parameters->wf_norm) {
    case kWfNormAsk:
      return user_wants_normalising();
    case kWfNormKeep:
      return false;
    case kWfNormNormalise:
      return true;
  }
  return false;
}

bool wf_norm_given() { return global_state->parameters->wf_norm != kWfNormAsk; }

bool is_off_one(double sum) { return std::fabs(1.0 - sum) > 0.01; }

}  // namespace

void check_weight_factors(Loadcase& record) {
  const SignalTypeTable& types = *global_state->signal_types;
  const std::string name = record.name.value_or("");
  double sum = 0.0;
  bool weights_of_types = false;  // DIM_WEIGHTS, perhaps of an encrypted parameter file
  if (!record.signals.empty()) {
    for (Signal& signal : record.signals) {
      const SignalType type = type_of_signal_name(signal.name.value_or(""));
      if (type >= 0 && type < kSignalTypeCount && types.signal_weight[type] > -1.0) {
        signal.weight = types.signal_weight[type];
        weights_of_types = true;
      }
      sum += signal.weight;
    }
  } else if (record.subloadcases.empty()) {
    fatal_error("Error: Empty (Sub)loadcase " + name);
  } else {
    for (Loadcase& sub : record.subloadcases) {
      check_weight_factors(sub);
      sum += sub.weight;
    }
  }

  const std::string sum_text = weights_of_types ? parameter_number_text(sum) : strprintf("%f", sum);
  if (!(sum >= 1e-5)) {
    fatal_error(strprintf("Error: Sum of weights for (sub)loadcase %s = %s = 0", name.c_str(), sum_text.c_str()));
  }
  if (!is_off_one(sum)) return;
  // The user sees the sum before the question; WF_NORM decides silently.
  if (!wf_norm_given())
    print_message(strprintf("Sum of weights for (sub)loadcase %s = %s != 1.0\n", name.c_str(), sum_text.c_str()));
  if (!should_normalise()) return;
  const double factor = 1.0 / sum;
  if (!record.signals.empty()) {
    for (Signal& signal : record.signals) signal.weight *= factor;
  } else {
    for (Loadcase& sub : record.subloadcases) sub.weight *= factor;
  }
}

void check_loadcase_weights() {
  double sum = 0.0;
  for (const Loadcase& loadcase : global_state->loadcases) sum += loadcase.weight;
  if (!(sum >= 1e-5)) {
    print_message(strprintf("Sum of the loadcase weights = %f = 0\n", sum));
    return;
  }
  if (!is_off_one(sum)) return;
  // Reported whether or not WF_NORM decides.
  print_message(strprintf("Sum of the loadcase weights = %f\n", sum));
  if (!should_normalise()) return;
  const double factor = 1.0 / sum;
  for (Loadcase& loadcase : global_state->loadcases) loadcase.weight *= factor;
}
