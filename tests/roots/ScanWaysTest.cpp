// The scan in blocks, on the kept workers or on one thread, against the scan
// one point at a time, on generated formulas and ranges: the same rows and
// cells, caption, messages, evaluations and course of every bracket.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FormulaDifferential.h"
#include "RootSearchFakes.h"
#include "SeparatorScope.h"
#include "numeric/NumericText.h"
#include "roots/RootSearch.h"

namespace tracelon {
namespace {

using testing::FakeCor;
using testing::FakeMain;

struct Outcome {
  std::vector<testing::Row> rows;
  std::string caption;
  std::vector<RecordingMessageSink::Message> messages;
  int64_t evaluations = 0;
  std::vector<BracketTrace> traces;
};

struct Search {
  std::string f1;
  std::string f2;
  std::string from;
  std::string to;
  std::string h;
};

Outcome Scan(const Search& s, RootSearch::ScanWay way) {
  PlotUnit unit;
  DrawAxes(unit, -10, -5, 10, 5);
  unit.Plotted = 1;
  FakeMain main;
  main.fields[Field::fni] = s.f1;
  main.fields[Field::fni1] = s.f2;
  main.fields[Field::xme] = s.from;
  main.fields[Field::xmae] = s.to;
  FakeCor cor;
  cor.texts[AnalysisField::hv] = s.h;
  RootSearch search;
  search.SetScanWay(way);
  search.Run(unit, main, cor);
  return {cor.rows, cor.caption, main.sink.Messages(), search.Evaluations(), search.Traces()};
}

void ExpectSame(const Search& s, const Outcome& plain, const Outcome& blocked, const char* way) {
  const std::string what = std::string(way) + ": F1 '" + s.f1 + "' F2 '" + s.f2 + "' on [" +
                           s.from + "; " + s.to + "] h " + s.h;
  EXPECT_EQ(blocked.rows, plain.rows) << what;
  EXPECT_EQ(blocked.caption, plain.caption) << what;
  EXPECT_EQ(blocked.messages, plain.messages) << what;
  EXPECT_EQ(blocked.evaluations, plain.evaluations) << what;
  ASSERT_EQ(blocked.traces.size(), plain.traces.size()) << what;
  for (std::size_t i = 0; i < plain.traces.size(); ++i) {
    EXPECT_EQ(blocked.traces[i].x1, plain.traces[i].x1) << what << " bracket " << i;
    EXPECT_EQ(blocked.traces[i].x2, plain.traces[i].x2) << what << " bracket " << i;
    EXPECT_EQ(blocked.traces[i].bisection.result, plain.traces[i].bisection.result) << what;
    EXPECT_EQ(blocked.traces[i].chords.result, plain.traces[i].chords.result) << what;
  }
}

class ScanWaysTest : public ::testing::Test {
 private:
  SeparatorScope separator_{','};
};

TEST_F(ScanWaysTest, BlocksGiveWhatTheScanPointByPointGives) {
  // Chosen searches: many brackets, exact zeros on scan points, points that
  // do not evaluate, a failure midway, a range that is not proper, several
  // batches of points.
  std::vector<Search> searches = {
      {"sin(10*x)+cos(3*x)", "0,1*x", "-100", "100", "0,0005"},
      {"x*x", "1", "-10", "10", "0,05"},
      {"ln(x)", "0", "-10", "10", "0,001"},
      {"lg(x*x)", "1", "-3", "3", "0,0001"},
      {"1/(x-2)", "x", "-5", "5", "0,00007"},
      {"x", "0", "5", "-5", "0,5"},
      {"sin(1000*x)", "0", "0", "1", "0,00001"},
  };
  // Generated ones.
  differential::FormulaGenerator formulas(20261224);
  std::mt19937_64 random(7);
  for (int i = 0; i < 40; ++i) {
    const double from = -20 + static_cast<double>(random() % 200) / 10;
    const double width = 0.1 + static_cast<double>(random() % 400) / 10;
    const double h = width / static_cast<double>(50 + random() % 20000);
    searches.push_back({formulas.Next(), formulas.Next(), NumberToText(from),
                        NumberToText(from + width), NumberToText(h)});
  }
  for (const Search& s : searches) {
    const Outcome plain = Scan(s, RootSearch::ScanWay::PointByPoint);
    ExpectSame(s, plain, Scan(s, RootSearch::ScanWay::OneThread), "one thread");
    ExpectSame(s, plain, Scan(s, RootSearch::ScanWay::Workers), "workers");
  }
}

}  // namespace
}  // namespace tracelon
