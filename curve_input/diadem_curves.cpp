#include "curve_input/diadem_curves.h"

#include "channel/diadem.h"

int probe_diadem_file(const std::string& path) { return diadem_scan_file(path.c_str()); }

void read_diadem_curves(const std::string&, std::vector<Curve>& curves) { curves.clear(); }
