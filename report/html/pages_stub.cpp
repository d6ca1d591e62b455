// Placeholders until the page writers are in.
#include "report/html/pages.h"

void write_main_page() {}
bool write_loadcase_pages() { return false; }
void write_subcase_pages() {}
void write_signal_pages() {}
void write_all_pages() {}
