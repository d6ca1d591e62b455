#include "report/report_driver.h"

void write_report_outputs() {}
