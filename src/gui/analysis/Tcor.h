// The analysis window "Анализ": the cursor readout, the equation, the x and y
// ranges, the step h and the tolerance epsilon, the results table with the
// number of decimals and the switch for the root marks, and the buttons
// "Вычислить" and "Закрыть". The main window's signals write its labels labx,
// laby, lx, ly and fn.
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/ElidedLabel.h"
#include "gui/analysis/Titer.h"
#include "plot/PlotUnit.h"
#include "roots/AnalysisHost.h"
#include "roots/RootSearch.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tracelon {

class Tcor : public QWidget, public AnalysisHost {
  Q_OBJECT

 public:
  // unit and main are the main window's plot unit and fields; plotChanged,
  // when given, runs after every search, which may have drawn on unit.dr.
  // Builds the controls and runs FormCreate.
  Tcor(PlotUnit& unit, PlotHost& main, std::function<void()> plotChanged = {},
       QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* labx;
  QLabel* Label2;
  QLabel* laby;
  QFrame* Bevel1;
  QLabel* Label3;
  QGroupBox* GroupBox1;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* lx;
  QLabel* ly;
  QLabel* Label7;
  ElidedLabel* fn;  // elided at the window's edge, the whole equation in its tooltip
  QLabel* hl;
  QLineEdit* hv;
  QLabel* el;
  QLineEdit* ev;
  QGroupBox* gr;
  QPushButton* Button1;
  QPushButton* Button2;
  QTableWidget* res;
  QFrame* Bevel2;
  QFrame* Bevel3;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QFrame* Bevel4;
  QFrame* Bevel5;
  QFrame* Bevel6;
  QFrame* Bevel7;
  QLabel* Label13;
  QLineEdit* r;
  QLabel* Label12;
  QLabel* Label14;
  QFrame* Bevel8;
  QCheckBox* no;
  QAction* CopyRows;  // "Копировать", Ctrl+C on the table
  // "Итерации…": the steps of both methods for the current row; also a
  // double click on a row or Enter in the table.
  QAction* ShowIterations;

  void FormCreate();
  void Button1Click();  // "Вычислить"
  void Button2Click();  // "Закрыть": hides the window

  // The selected rows of the table (every row when none is selected), cells
  // separated by a tab, each row ending with a line break; and the same put
  // on the clipboard.
  QString CopyText() const;
  void CopyClick();

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  // What the main window tells: the equation for `fn`, the ranges for `lx`
  // and `ly`, the cursor's coordinates for `labx` and `laby`.
  void SetEquation(const QString& equation);
  void SetRanges(const QString& xRange, const QString& yRange);
  void SetCursor(const QString& x, const QString& y);

  // Opens the iteration window for a row of the table; nothing for a row
  // the last run has not begun.
  void OpenIterations(int row);
  Titer& IterationWindow() { return *iter_; }

  // The search with AnalysisFormula and the course of the last run.
  const RootSearch& Search() const { return search_; }

  // AnalysisHost
  std::string AnalysisText(AnalysisField field) const override;
  bool MarksWanted() const override;
  void ClearTable() override;
  // Shows the table, and the plot box with the marks drawn so far, at most
  // once every ProgressInterval while a search appends rows.
  void AppendRow() override;
  void SetCell(int column, int row, const std::string& text) override;
  void SetResultCaption(const std::string& caption) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr std::chrono::milliseconds ProgressInterval{50};

  void BuildControls();
  void ShowProgress();

  PlotUnit& unit_;
  PlotHost& main_;
  std::function<void()> plotChanged_;
  RootSearch search_;
  std::unique_ptr<Titer> iter_;
  // When the table was last shown during a search; empty after ClearTable.
  std::optional<std::chrono::steady_clock::time_point> progressShown_;
};

}  // namespace tracelon
