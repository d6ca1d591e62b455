// The walks over the records that a run rates. A loadcase that holds signals
// is rated by them alone: its subloadcases, should it have any, are neither
// rated nor drawn. A loadcase without signals is rated by its subloadcases.
// Every phase from the curve reading to the images walks through these, so
// all of them cover the same records; each record and signal comes with its
// place (run/output_names.h, numbers from 1).
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "run/model.h"
#include "run/output_names.h"

// Loadcase or const Loadcase; GlobalState or const GlobalState.
template <class T>
concept LoadcaseRecord = std::same_as<std::remove_const_t<T>, Loadcase>;
template <class T>
concept RunState = std::same_as<std::remove_const_t<T>, GlobalState>;

// visit(loadcase, number) for every loadcase of the run in order, numbered
// from 1, those that hold nothing included.
template <RunState State, class Visit>
void for_each_loadcase(State& state, Visit&& visit) {
  int number = 0;
  for (auto& loadcase : state.loadcases) visit(loadcase, ++number);
}

// visit(subloadcase, place) for every subloadcase of loadcase number
// `loadcase_number`, numbered from 1, whether the run rates it or not.
template <LoadcaseRecord Record, class Visit>
void for_each_subloadcase(Record& loadcase, int loadcase_number, Visit&& visit) {
  int number = 0;
  for (Record& subloadcase : loadcase.subloadcases) visit(subloadcase, RecordPlace{loadcase_number, ++number});
}

// visit(rated, place) for the records that rate `record` at `place`: the
// record itself when it holds signals, otherwise each of its subloadcases
// (only a loadcase has any).
template <LoadcaseRecord Record, class Visit>
void for_each_rated_record(Record& record, const RecordPlace& place, Visit&& visit) {
  if (!record.signals.empty()) {
    visit(record, place);
    return;
  }
  for_each_subloadcase(record, place.loadcase, visit);
}

// visit(record, place) for the records of loadcase number `loadcase_number`
// that the run rates: the loadcase itself when it holds signals, otherwise
// each of its subloadcases.
template <LoadcaseRecord Record, class Visit>
void for_each_rated_record(Record& loadcase, int loadcase_number, Visit&& visit) {
  for_each_rated_record(loadcase, RecordPlace{loadcase_number, 0}, visit);
}

// The same for every loadcase of the run, loadcase by loadcase.
template <RunState State, class Visit>
void for_each_rated_record(State& state, Visit&& visit) {
  for_each_loadcase(state, [&visit](auto& loadcase, int number) { for_each_rated_record(loadcase, number, visit); });
}

// visit(record, place, signal_index) for every signal of the records that
// for_each_rated_record visits; `signal_index` counts from 0 in the record.
template <LoadcaseRecord Record, class Visit>
void for_each_rated_signal(Record& loadcase, int loadcase_number, Visit&& visit) {
  for_each_rated_record(loadcase, loadcase_number, [&visit](Record& record, const RecordPlace& place) {
    for (std::size_t s = 0; s < record.signals.size(); ++s) visit(record, signal_place(place, s), s);
  });
}

// The same for every loadcase of the run, loadcase by loadcase.
template <RunState State, class Visit>
void for_each_rated_signal(State& state, Visit&& visit) {
  for_each_loadcase(state, [&visit](auto& loadcase, int number) { for_each_rated_signal(loadcase, number, visit); });
}
