#include "rating/total_rating.h"

#include "run/messages.h"

int rate_total() {
  log_progress("Total correlation\n");
  return 1;
}
