// The analysis window's part when the root search runs without a window: its
// edits and check box as texts, the results table and the caption kept for
// printing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "roots/AnalysisHost.h"

namespace tracelon {

class TableHost : public AnalysisHost {
 public:
  std::string AnalysisText(AnalysisField field) const override {
    return texts[static_cast<std::size_t>(field)];
  }
  bool MarksWanted() const override { return marks; }
  void ClearTable() override { rows.clear(); }
  void AppendRow() override { rows.emplace_back(); }
  void SetCell(int column, int row, const std::string& text) override {
    rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
  }
  void SetResultCaption(const std::string& text) override { caption = text; }

  std::array<std::string, 3> texts;  // hv, ev, r
  bool marks = true;
  std::vector<std::array<std::string, 4>> rows;
  std::string caption = "Результат";
};

}  // namespace tracelon
