// The method lab window "Методы": for the bracket of a row of the results
// table (or one typed into "от" and "до"), the methods a course teaches for
// one root, side by side in the program's own arithmetic: F' and F'' as the
// engine reads F, the conditions on the bracket, one table per chosen method
// with its status and order lines, the comparison of the methods, the
// convergence chart of all of them, the chart of log e(n+1) against log e(n)
// and the construction step by step ("Шаг", "Назад"), with the cobweb of
// simple iteration. Opened from the iteration window and from the results
// table's menu ("Методы…"); it works on the formula of the search's last run.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gui/PictureFiles.h"
#include "numeric/NumericText.h"
#include "plot/WorkBudget.h"
#include "roots/RootTrace.h"
#include "roots/lab/MethodLab.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tracelon {

class RootSearch;

class Tmethods : public QWidget {
  Q_OBJECT

 public:
  // `search` gives F (the formula of its last run); `work` limits each
  // computation as the analysis command is limited.
  Tmethods(RootSearch& search, WorkLimit work, QWidget* parent = nullptr);

  static constexpr int DefaultWidth = 920;
  static constexpr int DefaultHeight = 700;

  QLineEdit* from() const { return from_; }          // "от"
  QLineEdit* to() const { return to_; }              // "до"
  QLineEdit* epsilon() const { return epsilon_; }    // "epsilon"
  QLineEdit* maxSteps() const { return maxSteps_; }  // "шагов не больше", 1000
  QLineEdit* decimals() const { return decimals_; }  // "знаков", the analysis window's r
  QComboBox* start() const { return start_; }        // "x0": "авто", "a", "b", "число"
  QLineEdit* startValue() const { return startValue_; }
  QLineEdit* phi() const { return phi_; }    // "φ(x) =", empty: x − λF
  QComboBox* stop() const { return stop_; }  // "остановка"
  QCheckBox* methodBox(LabMethod method) const {
    return methodBoxes_[static_cast<std::size_t>(method)];
  }
  QPushButton* computeButton() const { return compute_; }  // "Вычислить"
  QLabel* progress() const { return progress_; }           // what is worked out
  QLabel* reading() const { return reading_; }             // "F(x) = …"
  QLabel* first() const { return first_; }                 // "F′(x) = …"
  QLabel* second() const { return second_; }               // "F″(x) = …"
  QLabel* conditions() const { return conditions_; }
  QTabWidget* tabs() const { return tabs_; }
  QTableWidget* table(LabMethod method) const { return Page(method).table; }
  QLabel* notes(LabMethod method) const { return Page(method).notes; }
  QLabel* status(LabMethod method) const { return Page(method).status; }
  QLabel* order(LabMethod method) const { return Page(method).order; }
  // "Продолжить": shown where the method's iteration left the bracket.
  QPushButton* goOn(LabMethod method) const { return Page(method).goOn; }
  QTableWidget* comparison() const { return comparison_; }
  QWidget* convergenceChart() const { return convergenceChart_; }
  QWidget* orderChart() const { return orderChart_; }
  QWidget* construction() const { return construction_; }
  QComboBox* constructionMethod() const { return constructionMethod_; }
  QPushButton* stepButton() const { return step_; }      // "Шаг"
  QPushButton* backButton() const { return back_; }      // "Назад"
  QPushButton* saveChart() const { return saveChart_; }  // "Сохранить диаграмму…"
  QPushButton* closeButton() const { return closeButton_; }

  // Fills the fields from a bracket of the search's last run (its ends, the
  // run's epsilon and number of decimals as the digit argument of
  // RoundToDigits), keeps the equation for the titles of saved pictures,
  // computes and shows the window in front.
  void ShowBracket(const BracketTrace& trace, Extended epsilon, int digits,
                   const std::string& equation);

  // "Вычислить": reads the fields; a text that is wrong is told in a
  // message box and nothing else changes.
  void ComputeClick();
  // "Продолжить": the method again, its iterates going on past the bracket.
  void GoOnClick(LabMethod method);
  void StepClick();  // "Шаг"
  void BackClick();  // "Назад"
  int ConstructionStep() const { return constructionStep_; }

  // "Сохранить диаграмму…": the chart of the tab shown (the convergence
  // chart where the tab is no chart) with a title line of the equation and
  // the bracket, as PNG, whole or not at all.
  void SaveChartClick();
  void SetSavePathPrompt(PictureFileChooser::Prompt prompt);
  // The picture SaveChartClick writes.
  QImage SavedChart() const;

  const std::optional<LabResult>& Result() const { return result_; }
  // The pictures as the chart tabs show them.
  const QImage& ConvergenceImage() const { return convergenceImage_; }
  const QImage& OrderImage() const { return orderImage_; }
  const QImage& ConstructionImage() const { return constructionImage_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct MethodPage {
    QWidget* page = nullptr;
    QTableWidget* table = nullptr;
    QLabel* notes = nullptr;
    QLabel* status = nullptr;
    QLabel* order = nullptr;
    QPushButton* goOn = nullptr;
  };
  const MethodPage& Page(LabMethod method) const {
    return pages_[static_cast<std::size_t>(method)];
  }

  QWidget* BuildSettings();
  void BuildPages();
  QWidget* ChartWidget(const char* name);
  void Compute(const std::vector<LabMethod>& continueOutside);
  void Fill();
  void FillPage(const LabMethodResult& method);
  void RenderCharts();
  // The convergence chart or the order chart anew for its widget's size.
  void RenderChart(QWidget* chart);
  void RenderConstruction();
  // The construction's method: the one chosen in its list.
  std::optional<LabMethod> ConstructionMethod() const;

  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* epsilon_ = nullptr;
  QLineEdit* maxSteps_ = nullptr;
  QLineEdit* decimals_ = nullptr;
  QComboBox* start_ = nullptr;
  QLineEdit* startValue_ = nullptr;
  QLineEdit* phi_ = nullptr;
  QComboBox* stop_ = nullptr;
  std::array<QCheckBox*, LabMethods.size()> methodBoxes_{};
  QPushButton* compute_ = nullptr;
  QLabel* progress_ = nullptr;
  QLabel* reading_ = nullptr;
  QLabel* first_ = nullptr;
  QLabel* second_ = nullptr;
  QLabel* conditions_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  std::array<MethodPage, LabMethods.size()> pages_{};
  QTableWidget* comparison_ = nullptr;
  QWidget* comparisonPage_ = nullptr;
  QWidget* convergenceChart_ = nullptr;
  QWidget* orderChart_ = nullptr;
  QWidget* constructionPage_ = nullptr;
  QWidget* construction_ = nullptr;
  QComboBox* constructionMethod_ = nullptr;
  QPushButton* step_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* saveChart_ = nullptr;
  QPushButton* closeButton_ = nullptr;

  RootSearch& search_;
  WorkLimit work_;
  std::optional<LabResult> result_;
  std::vector<LabMethod> continueOutside_;
  int digits_ = -4;  // of the result shown
  std::string equation_;
  int constructionStep_ = 1;
  QImage convergenceImage_;
  QImage orderImage_;
  QImage constructionImage_;
  PictureFileChooser pictureFile_;
};

}  // namespace tracelon
