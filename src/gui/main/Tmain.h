// The main window: the plot box, the range, step and formula fields, the
// command buttons, the main menu and the plot box's popup menu. Handlers keep
// the names of the events they serve; every one of them runs through the
// window message sink's guard, so no failure reaches Qt's event loop.
#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>

#include "gui/ElidedLabel.h"
#include "plot/PlotUnit.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace tracelon {

class PlotImage;

class Tmain : public QMainWindow, public PlotHost {
  Q_OBJECT

  PlotUnit unit_;  // first: the members below refer to it

 public:
  explicit Tmain(QWidget* parent = nullptr);
  ~Tmain() override;

  // The controls and menu items under their own names.
  QPushButton* draw;
  QGroupBox* GroupBox2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLineEdit* xme;
  QLineEdit* xmae;
  QLineEdit* yme;
  QLineEdit* ymae;
  QLabel* Label14;
  QLineEdit* stepe;
  QPushButton* Button1;
  QFrame* Bevel3;
  QFrame* Bevel4;
  ElidedLabel* fn;  // elided before Label17, the whole text in its tooltip
  QLabel* Label17;
  QMenuBar* mainmn;
  QMenu* File1;
  QMenu* Function1;
  QAction* abulate1;
  QAction* SavePlot1;  // "Сохранить график…"
  QAction* Close1;
  QMenu* Help1;
  QAction* About1;
  QAction* Help2;
  QAction* Bugreport1;
  QGroupBox* GroupBox1;
  QLineEdit* fni;
  QLabel* Label6;
  QToolButton* Help;
  QMenu* drpup;
  QAction* N1;
  QAction* N2;
  PlotImage* dr;  // shows Unit().dr pixel for pixel
  QPushButton* Button2;
  QGroupBox* cord;
  QLabel* Label5;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QMenu* N3;
  QMenu* N4;
  QAction* N5;
  QAction* N6;
  QAction* N7;
  QLineEdit* fni1;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label12;
  QPushButton* Button3;
  QToolButton* SpeedButton1;
  QMenu* N8;
  QAction* N9;

  // 1 while the analysis window counts as hidden.
  uint8_t AnalysisHidden = 1;
  // The flag of the plot unit: 1 once the formulas now in the fields are plotted.
  uint8_t& Plotted;

  // The plot unit: canvas, plot mapping, PlotX, PlotValue, PixelMode, Plotted.
  // Whoever draws on Unit().dr outside the draw command calls RefreshPlot().
  PlotUnit& Unit();
  void RefreshPlot();

  // The handlers. Each may raise; the window's connections run them guarded.
  // drawClick raises what the draw command passes on, after its own message.
  void FormCreate();
  void drawClick();
  void DrawAxes(double xmin, double ymin, double xmax, double ymax);
  void abulate1Click();
  void N1Click();
  void fniKeyPress(int key);  // Enter plots; any other key does nothing here
  void Button2Click();
  void N2Click();
  void fniChange();
  void fni1Change();
  void xmeChange();
  void xmaeChange();
  void ymeChange();
  void ymaeChange();
  void UpdateAnalysisRanges();
  void drMouseMove(int x, int y);
  void drClick();
  void cordClick();
  void N5Click();
  void N6Click();
  void N7Click();
  void Button3Click();
  void SpeedButton1Click();
  void N9Click();
  void HelpClick();
  void About1Click();
  void Bugreport1Click();
  void Label17Click();
  void Help2Click();
  void Button1Click();
  void Close1Click();
  void SavePlot1Click();

  // Asks for the file the plot is saved to; an empty text means cancelled.
  // The file dialog by default, opened in SaveFolder(); tests put their own
  // answer in; an empty prompt puts the dialog back. A name without an
  // extension gets ".png".
  using SavePathPrompt = std::function<QString(QWidget* parent)>;
  void SetSavePathPrompt(SavePathPrompt prompt);
  // Where the save dialog opens: the folder of the last picture saved while
  // the program runs, at first the working directory.
  const QString& SaveFolder() const { return saveFolder_; }

  // PlotHost
  std::string FieldText(Field field) const override;
  void ShowWait() override;
  void CloseWait() override;
  MessageSink& Messages() override;

 signals:
  // What the main window tells the analysis window: its equation "F1-F2=0",
  // the x and y ranges in brackets, the cursor's plot coordinates (only while
  // AnalysisHidden is 0); and that it be shown or hidden.
  void EquationChanged(const QString& equation);
  void RangesChanged(const QString& xRange, const QString& yRange);
  void CursorMoved(const QString& x, const QString& y);
  void AnalysisWanted(bool shown);
  // The windows it opens: favourites, help, About box, known problems, author.
  void FavouritesWanted();
  void HelpWanted();
  void AboutWanted();
  void ProblemsWanted();
  void AuthorWanted();
  // The wait window "Пожалуйста подождите..." shown or closed, at once.
  void WaitWanted(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Guarded(const std::function<void()>& handler);
  void BuildControls();
  void BuildMenus();
  void Connect();
  void ReadRangesAndDrawAxes();
  void ShowFormulas(const QString& prefix);
  void FitFormulaLabel();

  SavePathPrompt savePathPrompt_;
  QString saveFolder_;
};

}  // namespace tracelon
