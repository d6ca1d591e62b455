#include "rating/total_rating.h"

#include <cmath>

#include "rating/rating_overflow.h"
#include "run/messages.h"
#include "run/model.h"

namespace {

// A weighted sum or mean beyond the finite numbers: no signal to blame.
[[noreturn]] void overflow_end(const Text& loadcase) {
  fatal_error(strprintf("Error: Arithmetic overflow in the total rating of loadcase %s", text_of(loadcase)));
}

// Signal ratings C3 and the rating of a record rated by its own signals: a
// weighted mean for the default method, a weighted sum for ISO9790.
double rate_by_signals(Loadcase& record) {
  double rating = 0.0;
  double weights = 0.0;
  for (Signal& signal : record.signals) {
    signal.signal_rating = signal.corridor_rating * signal.g_1 + signal.cross_rating * signal.g_2;
    rating += signal.signal_rating * signal.weight;
    weights += signal.weight;
    if (!std::isfinite(signal.signal_rating) || !std::isfinite(rating)) overflow_error("total", signal, record);
  }
  if (record.method == kMethodZelk) rating /= weights;
  if (!std::isfinite(rating)) overflow_end(record.name);
  return rating;
}

double rate_by_subloadcases(Loadcase& loadcase) {
  double rating = 0.0;
  double weights = 0.0;
  for (Loadcase& sub : loadcase.subloadcases) {
    sub.rating = rate_by_signals(sub);
    rating += sub.rating * sub.weight;
    weights += sub.weight;
    if (!std::isfinite(rating)) overflow_end(loadcase.name);
  }
  if (loadcase.method == kMethodZelk) rating /= weights;
  if (!std::isfinite(rating)) overflow_end(loadcase.name);
  return rating;
}

}  // namespace

int rate_total() {
  log_progress("Total correlation\n");
  double total = 0.0;
  double weights = 0.0;
  for (Loadcase& loadcase : global_state->loadcases) {
    loadcase.rating = loadcase.signals.empty() ? rate_by_subloadcases(loadcase) : rate_by_signals(loadcase);
    total += loadcase.rating * loadcase.weight;
    weights += loadcase.weight;
    if (!std::isfinite(total) || !std::isfinite(weights)) overflow_end(loadcase.name);
  }
  if (!global_state->loadcases.empty() && global_state->loadcases.front().method == kMethodZelk) {
    // The loadcase weights may sum to 0 (the weight checks only report it).
    if (!(std::fabs(weights) >= 1e-5)) {
      print_message(strprintf("Warning: Sum of the loadcase weights = %f = 0; total rating set to 0 !\n", weights));
      total = 0.0;
    } else {
      total /= weights;
    }
  }
  if (global_state->parameters) global_state->parameters->total_rating = total;
  return 1;
}
