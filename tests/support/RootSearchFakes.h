// Hosts for running the root search without windows: the main window
// (FakeMain.h), and the analysis window's edits, table and caption, recording
// what the search did to it.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FakeMain.h"
#include "messages/RecordingMessageSink.h"
#include "plot/PlotUnit.h"
#include "roots/AnalysisHost.h"

namespace tracelon::testing {

using Row = std::array<std::string, 4>;

class FakeCor : public AnalysisHost {
 public:
  // With evByRows, `ev` reads as its entry for the number of rows the table
  // has at that moment (the last entry for more rows).
  std::string AnalysisText(AnalysisField field) const override {
    if (field == AnalysisField::ev && !evByRows.empty()) {
      return evByRows[std::min(rows.size(), evByRows.size() - 1)];
    }
    return texts.at(field);
  }
  bool MarksWanted() const override { return marks; }
  void ClearTable() override {
    rows.clear();
    log.push_back("clear");
  }
  void AppendRow() override {
    rows.push_back({});
    log.push_back("row " + std::to_string(rows.size() - 1));
  }
  void SetCell(int column, int row, const std::string& text) override {
    rows.at(row).at(column) = text;
    log.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
  }
  void SetResultCaption(const std::string& text) override {
    caption = text;
    log.push_back("caption");
  }

  std::map<AnalysisField, std::string> texts{
      {AnalysisField::hv, "0,05"}, {AnalysisField::ev, "0,001"}, {AnalysisField::r, "4"}};
  std::vector<std::string> evByRows;
  bool marks = true;
  std::vector<Row> rows;
  std::string caption = "Результат";
  std::vector<std::string> log;
};

}  // namespace tracelon::testing
