// The analysis window "Анализ": the cursor readout, the equation, the x and y
// ranges, the step h and the tolerance epsilon, the results table with the
// number of decimals and the switch for the root marks, and the buttons
// "Вычислить" and "Закрыть". The main window's signals write its labels labx,
// laby, lx, ly and fn.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/ElidedLabel.h"
#include "gui/analysis/Titer.h"
#include "gui/analysis/Tmethods.h"
#include "gui/report/ReportOutput.h"
#include "plot/PlotUnit.h"
#include "roots/AnalysisHost.h"
#include "roots/RootSearch.h"
#include "roots/report/AnalysisReport.h"

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tracelon {

// What a report tells: all of it (the main window's), the results table
// (this window's), or the course of the row the iteration window shows.
enum class ReportScope { Whole, Table, Bracket };

class Tcor : public QWidget, public AnalysisHost {
  Q_OBJECT

 public:
  // unit and main are the main window's plot unit and fields; plotChanged,
  // when given, runs after every search, which may have drawn on unit.dr.
  // Builds the controls and runs FormCreate.
  Tcor(PlotUnit& unit, PlotHost& main, std::function<void()> plotChanged = {},
       QWidget* parent = nullptr);

  QLabel* Label1() const { return Label1_; }  // "Координата X:"
  QLabel* labx() const { return labx_; }      // cursor x from the main window
  QLabel* Label2() const { return Label2_; }  // "Координата Y:"
  QLabel* laby() const { return laby_; }      // cursor y from the main window
  QFrame* Bevel1() const { return Bevel1_; }  // rule under the readout
  QLabel* Label3() const { return Label3_; }  // "Текущая позиция курсора"
  QGroupBox* GroupBox1() const { return GroupBox1_; }  // "Параметры анализа"
  QLabel* Label4() const { return Label4_; }           // "Промежуток расчёта:"
  QLabel* Label5() const { return Label5_; }           // "Х " (Cyrillic)
  QLabel* Label6() const { return Label6_; }           // "Y"
  QLabel* lx() const { return lx_; }                   // the x range
  QLabel* ly() const { return ly_; }                   // the y range
  QLabel* Label7() const { return Label7_; }           // "Функция"
  ElidedLabel* fn() const {
    return fn_;
  }  // elided at the window's edge, the whole equation in its tooltip
  QLabel* hl() const { return hl_; }     // "h="
  QLineEdit* hv() const { return hv_; }  // the step h
  QLabel* el() const { return el_; }     // "epsilon="
  QLineEdit* ev() const { return ev_; }  // the tolerance epsilon
  QGroupBox* gr() const { return gr_; }  // "Результат (всего корней N)"
  QPushButton* Button1() const { return Button1_; }  // "Вычислить": the search
  QPushButton* Button2() const { return Button2_; }  // "Закрыть": hides the window
  QTableWidget* res() const { return res_; }         // the results table
  QFrame* Bevel2() const { return Bevel2_; }         // top rule of the headings
  QFrame* Bevel3() const { return Bevel3_; }         // column separator
  QLabel* Label8() const { return Label8_; }         // "X1"
  QLabel* Label9() const { return Label9_; }         // "X2"
  QLabel* Label10() const { return Label10_; }       // "Метод" of column 2
  QLabel* Label11() const { return Label11_; }       // "Деления"
  QFrame* Bevel4() const { return Bevel4_; }         // column separator
  QFrame* Bevel5() const { return Bevel5_; }         // column separator
  QFrame* Bevel6() const { return Bevel6_; }         // column separator
  QFrame* Bevel7() const { return Bevel7_; }         // column separator
  QLabel* Label13() const { return Label13_; }       // "Знаков после запятой"
  QLineEdit* r() const { return r_; }                // the number of decimals
  QLabel* Label12() const { return Label12_; }       // "Метод" of column 3
  QLabel* Label14() const { return Label14_; }       // "Хорд"
  QFrame* Bevel8() const { return Bevel8_; }         // vertical rule of the parameters
  QCheckBox* no() const { return no_; }  // "Отображать корни на графике"
  QAction* CopyRows() const { return CopyRows_; }  // "Копировать", Ctrl+C on the table
  // "Копировать с заголовками": the same rows under a line of the headings.
  QAction* CopyWithHeadings() const { return CopyWithHeadings_; }
  // "Итерации…": the steps of both methods for the current row; also a
  // double click on a row or Enter in the table.
  QAction* ShowIterations() const {
    return ShowIterations_;
  }  // "Итерации…": the iteration window for the current row
  QAction* SaveReport1() const { return SaveReport1_; }  // "Сохранить отчёт…": of the table
  QAction* Print1() const { return Print1_; }            // "Печать…", Ctrl+P: of the table
  // "Методы…": the method lab for the current row.
  QAction* ShowMethods() const { return ShowMethods_; }

  void FormCreate();
  void Button1Click();  // "Вычислить"
  void Button2Click();  // "Закрыть": hides the window

  // The rows chosen in the table: the selected ones, every row when none is
  // selected; in the table's order.
  std::vector<int> ChosenRows() const;
  // The chosen rows, cells separated by a tab, each row ending with a line
  // break; and the same put on the clipboard.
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
  // the last run has not begun. While the window is open it follows the row
  // chosen in the table.
  void OpenIterations(int row);
  Titer& IterationWindow() { return *iter_; }
  // The main window's plot box, which the iteration window leaves in view
  // where the screen has room.
  void KeepInView(const QWidget* plotBox);
  // Opens the method lab for a row of the table (made when first asked for);
  // nothing for a row the last run has not begun. The iteration window's
  // "Методы…" opens it for its row.
  void OpenMethods(int row);
  // The method lab; nullptr until it is first opened.
  Tmethods* MethodsWindow() { return methods_.get(); }

  // The search with AnalysisFormula and the course of the last run.
  const RootSearch& Search() const { return search_; }

  // The report of the last run, made now: with ReportScope::Whole the plot
  // box, the results table and the course of each chosen row; with Table
  // the results table; with Bracket the course of the row the iteration
  // window shows. The texts are those the run read (those of the fields
  // now when nothing has run yet).
  ReportDocument Report(ReportScope scope);
  // "Сохранить отчёт…" and "Печать…" for `parent`, the window asking.
  void SaveReport(ReportScope scope, QWidget* parent);
  void PrintReport(ReportScope scope, QWidget* parent);
  // The file and print dialogs of every window's reports.
  ReportOutput& Reports() { return reports_; }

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
  // The equation of the last run, "F1-F2=0", for the titles of saved charts.
  std::string RunEquation() const;

  // The controls under their own names.
  QLabel* Label1_ = nullptr;
  QLabel* labx_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* laby_ = nullptr;
  QFrame* Bevel1_ = nullptr;
  QLabel* Label3_ = nullptr;
  QGroupBox* GroupBox1_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label6_ = nullptr;
  QLabel* lx_ = nullptr;
  QLabel* ly_ = nullptr;
  QLabel* Label7_ = nullptr;
  ElidedLabel* fn_ = nullptr;
  QLabel* hl_ = nullptr;
  QLineEdit* hv_ = nullptr;
  QLabel* el_ = nullptr;
  QLineEdit* ev_ = nullptr;
  QGroupBox* gr_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QPushButton* Button2_ = nullptr;
  QTableWidget* res_ = nullptr;
  QFrame* Bevel2_ = nullptr;
  QFrame* Bevel3_ = nullptr;
  QLabel* Label8_ = nullptr;
  QLabel* Label9_ = nullptr;
  QLabel* Label10_ = nullptr;
  QLabel* Label11_ = nullptr;
  QFrame* Bevel4_ = nullptr;
  QFrame* Bevel5_ = nullptr;
  QFrame* Bevel6_ = nullptr;
  QFrame* Bevel7_ = nullptr;
  QLabel* Label13_ = nullptr;
  QLineEdit* r_ = nullptr;
  QLabel* Label12_ = nullptr;
  QLabel* Label14_ = nullptr;
  QFrame* Bevel8_ = nullptr;
  QCheckBox* no_ = nullptr;
  QAction* CopyRows_ = nullptr;
  QAction* CopyWithHeadings_ = nullptr;
  QAction* ShowIterations_ = nullptr;
  QAction* SaveReport1_ = nullptr;
  QAction* Print1_ = nullptr;
  QAction* ShowMethods_ = nullptr;

  static constexpr std::chrono::milliseconds ProgressInterval{50};

  void BuildControls();
  // Puts each column's grid line on its heading's separator.
  void AlignColumns();
  // The headings of the four columns, as the labels above them say them.
  QStringList Headings() const;
  void ShowProgress();
  // The iteration window shows `row` without coming to the front.
  void FollowRow(int row);
  void BuildReportActions();
  AnalysisRecord ReportRecord();

  PlotUnit& unit_;
  PlotHost& main_;
  std::function<void()> plotChanged_;
  RootSearch search_;
  std::unique_ptr<Titer> iter_;
  QPointer<const QWidget> plotBox_;
  std::unique_ptr<Tmethods> methods_;
  // The tolerance of the last run, for the chart: the text of ev as the run
  // read it, 0 when it was no number.
  Extended runEpsilon_ = 0;
  // The texts the last run read; none before the first run.
  std::optional<AnalysisTexts> runTexts_;
  ReportOutput reports_;
  // When the table was last shown during a search; empty after ClearTable.
  std::optional<std::chrono::steady_clock::time_point> progressShown_;
};

}  // namespace tracelon
