// The HTML pages of the report, written into "html/" from the installation's
// templates. The report driver calls them in this order.
#pragma once

void write_main_page();       // mainTPL.html -> html/<GlobalState.html_main_page>, sets GlobalState.date_text
void write_loadcase_pages();  // loadcase<i>.html
void write_subcase_pages();   // lc<i>_sub<j>.html (written whenever a loadcase holds no signals)
void write_signal_pages();    // lc<i>_sig<k>.html / lc<i>_sub<j>_sig<k>.html
void write_all_pages();       // all_pages.html
