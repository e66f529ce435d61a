// The iteration window "Итерации": for one row of the results table, every
// step of the bisection ("Метод деления") and of the chords ("Метод хорд")
// side by side, as the search took them, with the final bracket, the number
// of steps and evaluations and why each method stopped. On request it shows
// the chosen step of each method on the plot box, and takes the drawing away
// again when it is switched off or the window closes.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "canvas/Canvas.h"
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
  QLabel* chordTitle() const { return chordTitle_; }
  QTableWidget* chords() const { return chords_; }
  QLabel* chordFinal() const { return chordFinal_; }
  QLabel* chordSummary() const { return chordSummary_; }
  QCheckBox* showOnPlot() const {
    return showOnPlot_;
  }  // "Показывать шаг на графике", off at first
  QPushButton* closeButton() const { return closeButton_; }

  // Fills the window with a copy of the bracket's course, rounded with the
  // digit argument of RoundToDigits that the search used, and shows it.
  void ShowBracket(const BracketTrace& trace, int digits);

  // Draws the selected step of each method over the plot box while
  // showOnPlot is ticked, after taking away what it drew before.
  void DrawSteps();
  // Puts back what the plot box showed before DrawSteps, unless something
  // else has drawn on it since.
  void RemoveSteps();
  bool StepsShown() const { return stepsShown_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  // The controls under their own names.
  QLabel* heading_ = nullptr;
  QLabel* bisectionTitle_ = nullptr;
  QTableWidget* bisection_ = nullptr;
  QLabel* bisectionFinal_ = nullptr;
  QLabel* bisectionSummary_ = nullptr;
  QLabel* chordTitle_ = nullptr;
  QTableWidget* chords_ = nullptr;
  QLabel* chordFinal_ = nullptr;
  QLabel* chordSummary_ = nullptr;
  QCheckBox* showOnPlot_ = nullptr;
  QPushButton* closeButton_ = nullptr;

  PlotUnit& unit_;
  std::function<void()> plotChanged_;
  BracketTrace trace_;
  bool stepsShown_ = false;
  Canvas before_;
  std::vector<Colour> drawn_;
};

}  // namespace tracelon
