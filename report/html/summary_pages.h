// The main page, the loadcase pages and the subloadcase ("subcase") pages.
#pragma once

#include <ctime>
#include <string>

#include "report/html/template_fill.h"
#include "run/model.h"
#include "run/output_names.h"

// The report's date: month, day in two characters and year ("Mar  3 2010").
std::string report_date_text(const std::tm& local_time);

// Keywords of the main page (DES_MOD, DES_GLO, DATUM; TABELLE_LC, TABELLE_RATING).
PageKeywords main_page_keywords(const GlobalState& state);

// Whether any loadcase has subloadcases: only then are subcase pages written
// (and their template read).
bool any_subloadcase(const GlobalState& state);

// Keywords of the loadcase page (subloadcase 0) or subloadcase page of
// `record` at `place`. The page's table lists the record's signals, or, for a
// record without signals, its subloadcases.
PageKeywords record_page_keywords(const GlobalState& state, const Loadcase& record, const RecordPlace& place);
