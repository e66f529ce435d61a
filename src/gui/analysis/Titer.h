// The iteration window "Итерации": for one row of the results table, every
// step of the bisection ("Метод деления") and of the chords ("Метод хорд")
// side by side, as the search took them, with the final bracket, the number
// of steps and evaluations, why each method stopped and how fast it closed
// in; below them the convergence chart of both methods, which follows the
// window's size and can be saved as PNG. On request it shows the chosen step
// of each method on the plot box, and takes the drawing away again when it is
// switched off or the window closes.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "canvas/Canvas.h"
#include "gui/PictureFiles.h"
#include "numeric/NumericText.h"
#include "plot/PlotUnit.h"
#include "roots/RootTrace.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tracelon {

class Titer : public QWidget {
  Q_OBJECT

 public:
  // plotChanged, when given, runs after every change of unit.dr.
  explicit Titer(PlotUnit& unit, std::function<void()> plotChanged = {}, QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }  // "Отрезок 1: [-1,45; -1,4]"
  QLabel* bisectionTitle() const { return bisectionTitle_; }
  QTableWidget* bisection() const { return bisection_; }
  QLabel* bisectionFinal() const { return bisectionFinal_; }
  QLabel* bisectionSummary() const { return bisectionSummary_; }
  QLabel* bisectionRate() const { return bisectionRate_; }  // "В среднем за шаг: …"
  QLabel* chordTitle() const { return chordTitle_; }
  QTableWidget* chords() const { return chords_; }
  QLabel* chordFinal() const { return chordFinal_; }
  QLabel* chordSummary() const { return chordSummary_; }
  QLabel* chordRate() const { return chordRate_; }
  QWidget* chart() const { return chart_; }  // the convergence chart, below the tables
  QCheckBox* showOnPlot() const {
    return showOnPlot_;
  }  // "Показывать шаг на графике", off at first
  QPushButton* saveChart() const { return saveChart_; }  // "Сохранить диаграмму…"
  QPushButton* saveReport() const { return saveReport_; }  // "Сохранить отчёт…": ReportWanted
  QPushButton* print() const { return print_; }            // "Печать…", Ctrl+P: PrintWanted
  // "Методы…": the method lab for the bracket shown (MethodsWanted).
  QPushButton* methods() const { return methods_; }
  QPushButton* closeButton() const { return closeButton_; }

  // The size the window opens with, also its smallest: the tables, their
  // texts and the chart below them.
  static constexpr int DefaultWidth = 808;
  static constexpr int DefaultHeight = 490;

  // Fills the window with a copy of the bracket's course, rounded with the
  // digit argument of RoundToDigits that the search used, its chart with the
  // search's tolerance epsilon (none when it is no positive number), and
  // shows it in front.
  void ShowBracket(const BracketTrace& trace, int digits, Extended epsilon);
  // As ShowBracket, but leaves the window where it is among the others and
  // the focus where it is: for following the row chosen in the results table.
  void SetBracket(const BracketTrace& trace, int digits, Extended epsilon);

  // The row of the results table whose course the window shows.
  int Row() const { return trace_.row; }

  // The equation of the run shown ("x*x-2=0"), for the title of the chart
  // saved.
  void SetEquation(const std::string& equation) { equation_ = equation; }

  // The chart as the window shows it, and as "Сохранить диаграмму…" saves
  // it: with a title line of the equation and the bracket.
  const QImage& ChartImage() const { return chartImage_; }
  QImage SavedChart() const;

  // "Сохранить диаграмму…": asks for a file and writes SavedChart() there as
  // PNG, whole or not at all; a failure is shown in a message box.
  void SaveChartClick();

 signals:
  // "Методы…" for the row of the results table shown.
  void MethodsWanted(int row);
  // "Сохранить отчёт…" and "Печать…": the report of the row shown is wanted.
  void ReportWanted();
  void PrintWanted();

 public:
  // Asks for the file the chart is saved to; an empty text means cancelled.
  // The file dialog by default, opened in SaveFolder(); tests put their own
  // answer in; an empty prompt puts the dialog back. A name without an
  // extension gets ".png".
  using SavePathPrompt = PictureFileChooser::Prompt;
  void SetSavePathPrompt(SavePathPrompt prompt);
  // The folder of the last chart saved while the program runs, at first the
  // working directory.
  const QString& SaveFolder() const { return pictureFile_.Folder(); }

  // Draws the selected step of each method over the plot box while
  // showOnPlot is ticked, after taking away what it drew before.
  void DrawSteps();
  // Puts back what the plot box showed before DrawSteps, unless something
  // else has drawn on it since.
  void RemoveSteps();
  bool StepsShown() const { return stepsShown_; }

 protected:
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls under their own names.
  QLabel* heading_ = nullptr;
  QLabel* bisectionTitle_ = nullptr;
  QTableWidget* bisection_ = nullptr;
  QLabel* bisectionFinal_ = nullptr;
  QLabel* bisectionSummary_ = nullptr;
  QLabel* bisectionRate_ = nullptr;
  QLabel* chordTitle_ = nullptr;
  QTableWidget* chords_ = nullptr;
  QLabel* chordFinal_ = nullptr;
  QLabel* chordSummary_ = nullptr;
  QLabel* chordRate_ = nullptr;
  QWidget* chart_ = nullptr;
  QCheckBox* showOnPlot_ = nullptr;
  QPushButton* saveChart_ = nullptr;
  QPushButton* saveReport_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* methods_ = nullptr;
  QPushButton* closeButton_ = nullptr;

  // Puts the controls in their places for the window's size.
  void LayOut();
  // Draws the chart anew for its size and the bracket shown.
  void RenewChart();

  PlotUnit& unit_;
  std::function<void()> plotChanged_;
  BracketTrace trace_;
  Extended epsilon_ = 0;
  int digits_ = 0;
  std::string equation_;
  QImage chartImage_;
  PictureFileChooser pictureFile_;
  bool stepsShown_ = false;
  Canvas before_;
  std::vector<Colour> drawn_;
};

}  // namespace tracelon
