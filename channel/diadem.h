// The channel library: reads DIAdem header and data files and delivers
// their channels through callbacks.
#pragma once

int diadem_scan_file(const char* path);
