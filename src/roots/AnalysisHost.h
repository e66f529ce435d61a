// What the root search needs of the analysis window: the texts of its own
// edits, its check box, its results table and the caption of the group
// around the table. The window, the command line and the tests implement it.
#pragma once

#include <string>

namespace tracelon {

// The analysis window's edits under their control names: the step h, the
// tolerance epsilon and the number of decimals.
enum class AnalysisField { hv, ev, r };

// The text the edit holds when the analysis window starts ("0,05", "0,001",
// "4"), its numbers written with `separator`.
std::string DesignText(AnalysisField field, char separator);

class AnalysisHost {
 public:
  virtual ~AnalysisHost() = default;
  virtual std::string AnalysisText(AnalysisField field) const = 0;  // UTF-8
  // The check box `no` "Отображать корни на графике".
  virtual bool MarksWanted() const = 0;

  // Removes every row and its texts and shows the empty table at once.
  virtual void ClearTable() = 0;
  // Appends one empty row of four cells and shows the table at once.
  virtual void AppendRow() = 0;
  virtual void SetCell(int column, int row, const std::string& text) = 0;
  // The caption of the group `gr`.
  virtual void SetResultCaption(const std::string& caption) = 0;
};

}  // namespace tracelon
