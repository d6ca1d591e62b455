// The main page, the loadcase pages and the subloadcase ("subcase") pages.
#pragma once

#include <ctime>
#include <string>

#include "report/html/template_fill.h"
#include "run/model.h"

// The report's date: month, day in two characters and year ("Mar  3 2010").
std::string report_date_text(const std::tm& local_time);

// Keywords of the main page (DES_MOD, DES_GLO, DATUM; TABELLE_LC, TABELLE_RATING).
PageKeywords main_page_keywords(const GlobalState& state);

// Where a loadcase or subloadcase page stands: loadcase index (from 0), the
// subloadcase index (-1 on a loadcase page) and the loadcase's count of
// subloadcases (0 on a loadcase page).
struct RecordPlace {
  int loadcase = 0;
  int subloadcase = -1;
  int subloadcase_count = 0;
};

// Keywords of a loadcase or subloadcase page of `record`. The page's table
// lists the record's signals, or, for a record without signals, its
// subloadcases.
PageKeywords record_page_keywords(const GlobalState& state, const Loadcase& record, const RecordPlace& place);
