// The walks over the rated records: which records and signals each phase
// covers, in which order, at which places.
#include "run/rated_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Signals are named record/1, record/2 and so on, so each visit shows which record and index it
// came from.
Loadcase record_of(const std::string& name, int signals) {
  Loadcase record;
  record.name = name;
  for (int s = 1; s <= signals; ++s) record.signals.emplace_back().name = name + "/" + std::to_string(s);
  return record;
}

// Loadcase 1 holds signals; 2 only subloadcases; 3 signals and a
// subloadcase; 4 nothing; 5 a subloadcase without signals.
GlobalState mixed_run() {
  GlobalState state;
  state.loadcases.push_back(record_of("A", 2));
  // The reference is used before the next push_back, which may move the vector's elements.
  Loadcase& b = state.loadcases.emplace_back(record_of("B", 0));
  b.subloadcases.push_back(record_of("B1", 1));
  b.subloadcases.push_back(record_of("B2", 3));
  Loadcase& c = state.loadcases.emplace_back(record_of("C", 1));
  c.subloadcases.push_back(record_of("C1", 2));
  state.loadcases.push_back(record_of("D", 0));
  state.loadcases.emplace_back(record_of("E", 0)).subloadcases.push_back(record_of("E1", 0));
  return state;
}

// "name@loadcase.subloadcase" per record.
std::string record_text(const Loadcase& record, const RecordPlace& place) {
  // name is dereferenced, which needs it set as record_of does.
  return *record.name + "@" + std::to_string(place.loadcase) + "." + std::to_string(place.subloadcase);
}

TEST(RatedRecords, ALoadcaseWithSignalsIsRatedByThemAloneElseByItsSubloadcases) {
  const GlobalState state = mixed_run();
  std::vector<std::string> records;
  for_each_rated_record(
      state, [&](const Loadcase& record, const RecordPlace& place) { records.push_back(record_text(record, place)); });
  // A is rated by its own signals; B has none, so B1 and B2 stand in; C has a signal, so C1 is
  // skipped; D has nothing; E's subloadcase E1 is listed although it holds no signals.
  EXPECT_EQ(records, (std::vector<std::string>{"A@1.0", "B1@2.1", "B2@2.2", "C@3.0", "E1@5.1"}));
}

TEST(RatedRecords, EveryLoadcaseIsNumberedFromOneThoseWithoutRecordsToo) {
  const GlobalState state = mixed_run();
  std::vector<std::string> loadcases;
  for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
    loadcases.push_back(*loadcase.name + std::to_string(number));
  });
  // D4 shows the numbering counts every loadcase, not only those with records.
  EXPECT_EQ(loadcases, (std::vector<std::string>{"A1", "B2", "C3", "D4", "E5"}));
}

TEST(RatedRecords, SignalsComeWithTheirPlaceAndIndex) {
  const GlobalState state = mixed_run();
  std::vector<std::string> signals;
  for_each_rated_signal(state, [&](const Loadcase& record, const SignalPlace& place, std::size_t index) {
    // Places count from one, so the signal number is the index plus one.
    EXPECT_EQ(place.signal, static_cast<int>(index) + 1);
    signals.push_back(*record.signals[index].name + " " + signal_stem(place));
  });
  // C1 is absent because C is rated by its own signal, and E1 has no signals.
  EXPECT_EQ(signals,
            (std::vector<std::string>{"A/1 lc1_sig1", "A/2 lc1_sig2", "B1/1 lc2_sub1_sig1", "B2/1 lc2_sub2_sig1",
                                      "B2/2 lc2_sub2_sig2", "B2/3 lc2_sub2_sig3", "C/1 lc3_sig1"}));
}

TEST(RatedRecords, OneLoadcaseWalksItsOwnRecordsAndSignals) {
  const GlobalState state = mixed_run();
  std::vector<std::string> records;
  // The one-loadcase forms take the loadcase number and put it into every place they hand out.
  for_each_rated_record(state.loadcases[1], 2, [&](const Loadcase& record, const RecordPlace& place) {
    records.push_back(record_text(record, place));
  });
  EXPECT_EQ(records, (std::vector<std::string>{"B1@2.1", "B2@2.2"}));
  std::vector<std::string> stems;
  for_each_rated_signal(state.loadcases[2], 3, [&](const Loadcase&, const SignalPlace& place, std::size_t) {
    stems.push_back(signal_stem(place));
  });
  EXPECT_EQ(stems, std::vector<std::string>{"lc3_sig1"});
  // D has neither signals nor subloadcases, so the callback must never run.
  for_each_rated_record(state.loadcases[3], 4, [](const Loadcase&, const RecordPlace&) { ADD_FAILURE(); });
}

// The rows of a loadcase or subloadcase page: the record itself at its own
// place when it holds signals, else the subloadcases that rate it.
TEST(RatedRecords, ARecordAtItsPlaceWalksItselfOrItsSubloadcases) {
  const GlobalState state = mixed_run();
  const Loadcase& b = state.loadcases[1];
  const struct {
    const Loadcase& record;
    RecordPlace place;
    std::vector<std::string> visited;
  } cases[] = {
      {state.loadcases[0], {1, 0}, {"A@1.0"}},          {b, {2, 0}, {"B1@2.1", "B2@2.2"}},
      {b.subloadcases[1], {2, 2}, {"B2@2.2"}},          {state.loadcases[2].subloadcases[0], {3, 1}, {"C1@3.1"}},
      {state.loadcases[4].subloadcases[0], {5, 1}, {}}, {state.loadcases[3], {4, 0}, {}},
  };
  // This walk goes by the record alone: C1 at 3.1 visits itself although the whole-run walk skips
  // it, while E1 at 5.1 visits nothing.
  for (const auto& c : cases) {
    std::vector<std::string> visited;
    for_each_rated_record(c.record, c.place, [&](const Loadcase& record, const RecordPlace& place) {
      visited.push_back(record_text(record, place));
    });
    EXPECT_EQ(visited, c.visited) << *c.record.name;
  }
}

TEST(RatedRecords, EverySubloadcaseIsNumberedFromOneThoseNotRatedToo) {
  const GlobalState state = mixed_run();
  std::vector<std::string> subloadcases;
  for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
    for_each_subloadcase(loadcase, number, [&](const Loadcase& subloadcase, const RecordPlace& place) {
      subloadcases.push_back(record_text(subloadcase, place));
    });
  });
  // C1 appears too, though the rated walk leaves it out.
  EXPECT_EQ(subloadcases, (std::vector<std::string>{"B1@2.1", "B2@2.2", "C1@3.1", "E1@5.1"}));
}

TEST(RatedRecords, TheWalkHandsOutRecordsThatCanBeChanged) {
  GlobalState state = mixed_run();
  // Each rating is set to its loadcase number, so the changed state shows the callbacks get the
  // records in the state, not copies.
  for_each_rated_record(state, [](Loadcase& record, const RecordPlace& place) { record.rating = place.loadcase; });
  for_each_rated_signal(state, [](Loadcase& record, const SignalPlace& place, std::size_t index) {
    record.signals[index].weight = place.signal;
  });
  EXPECT_EQ(state.loadcases[0].rating, 1.0);
  EXPECT_EQ(state.loadcases[1].subloadcases[1].rating, 2.0);
  EXPECT_EQ(state.loadcases[1].subloadcases[1].signals[2].weight, 3.0);
  EXPECT_EQ(state.loadcases[2].subloadcases[0].rating, 0.0);  // never rated
  // C1's signals are skipped as well, so its second signal keeps weight 0.
  EXPECT_EQ(state.loadcases[2].subloadcases[0].signals[1].weight, 0.0);
}

}  // namespace
