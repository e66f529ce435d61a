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
#include "gui/PictureFiles.h"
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
  QPushButton* draw() const { return draw_; }          // "Начертить": plots (drawClick)
  QGroupBox* GroupBox2() const { return GroupBox2_; }  // "График": the ranges and the step
  QLabel* Label1() const { return Label1_; }           // "От Х"
  QLabel* Label2() const { return Label2_; }           // "До Х"
  QLabel* Label3() const { return Label3_; }           // "От Y"
  QLabel* Label4() const { return Label4_; }           // "До Y"
  QLineEdit* xme() const { return xme_; }              // lower bound of x
  QLineEdit* xmae() const { return xmae_; }            // upper bound of x
  QLineEdit* yme() const { return yme_; }              // lower bound of y
  QLineEdit* ymae() const { return ymae_; }            // upper bound of y
  QLabel* Label14() const { return Label14_; }         // "Шаг"
  QLineEdit* stepe() const { return stepe_; }          // step of x
  QPushButton* Button1() const { return Button1_; }    // "Выход": ends the program
  QFrame* Bevel3() const { return Bevel3_; }           // rule under the menu
  QFrame* Bevel4() const { return Bevel4_; }           // rule above the fields
  ElidedLabel* fn() const { return fn_; }  // elided before Label17, the whole text in its tooltip
  QLabel* Label17() const { return Label17_; }       // credit line; a click opens the author window
  QMenuBar* mainmn() const { return mainmn_; }       // the main menu
  QMenu* File1() const { return File1_; }            // "Файл"
  QMenu* Function1() const { return Function1_; }    // "Функция"
  QAction* abulate1() const { return abulate1_; }    // "Начертить", Ctrl+D
  QAction* SavePlot1() const { return SavePlot1_; }  // "Сохранить график…"
  QAction* SaveReport1() const { return SaveReport1_; }  // "Сохранить отчёт…": ReportWanted
  QAction* Print1() const { return Print1_; }            // "Печать…", Ctrl+P: PrintWanted
  QAction* Close1() const { return Close1_; }        // "Выход", Ctrl+X
  QMenu* Help1() const { return Help1_; }            // "Помощь"
  QAction* About1() const { return About1_; }        // "О программе": the About box
  QAction* Help2() const { return Help2_; }  // "Помогите !", Ctrl+H: the information box
  QAction* Bugreport1() const { return Bugreport1_; }  // "Ошибки": the known problems
  QGroupBox* GroupBox1() const { return GroupBox1_; }  // "Функция": the two formulas
  QLineEdit* fni() const { return fni_; }              // formula F1
  QLabel* Label6() const { return Label6_; }           // "F(x)=" of F1
  QToolButton* Help() const { return Help_; }          // "?": the help window
  QMenu* drpup() const { return drpup_; }              // the plot box's popup menu
  QAction* N1() const { return N1_; }                  // "Перерисовать": plots
  QAction* N2() const { return N2_; }                  // "Очистить": clears the plot box
  PlotImage* dr() const { return dr_; }                // shows Unit().dr pixel for pixel
  QPushButton* Button2() const { return Button2_; }    // "Очистить"
  QGroupBox* cord() const { return cord_; }  // "Координаты": the readout over the plot box
  QLabel* Label5() const { return Label5_; }  // x of the mouse readout
  QLabel* Label7() const { return Label7_; }  // y of the mouse readout
  QLabel* Label8() const { return Label8_; }  // "X:"
  QLabel* Label9() const { return Label9_; }  // "Y:"
  QMenu* N3() const { return N3_; }           // "Настройки"
  QMenu* N4() const { return N4_; }           // "Прорисовка"
  QAction* N5() const { return N5_; }         // "Пиксельная": curves as pixels
  QAction* N6() const { return N6_; }         // "Отрезки": curves as segments
  QAction* N7() const { return N7_; }  // "Окно анализа": shows or hides the analysis window
  QLineEdit* fni1() const { return fni1_; }          // formula F2
  QLabel* Label10() const { return Label10_; }       // "1)"
  QLabel* Label11() const { return Label11_; }       // "2)"
  QLabel* Label12() const { return Label12_; }       // "F(x)=" of F2
  QPushButton* Button3() const { return Button3_; }  // "Анализ": shows the analysis window
  QToolButton* SpeedButton1() const { return SpeedButton1_; }  // ">": the favourites window
  QMenu* N8() const { return N8_; }                            // "Сервис"
  QAction* N9() const { return N9_; }  // "Избранное": the favourites window

  // 1 while the analysis window counts as hidden.
  uint8_t AnalysisHidden() const { return AnalysisHidden_; }
  // The flag of the plot unit: 1 once the formulas now in the fields are plotted.
  uint8_t Plotted() const { return unit_.Plotted; }

  // The plot unit: canvas, plot mapping, PlotX, PlotValue, PixelMode, Plotted.
  // Whoever draws on Unit().dr outside the draw command calls RefreshPlot().
  PlotUnit& Unit();
  void RefreshPlot();

  // The handlers. Each may raise; the window's connections run them guarded.
  // drawClick raises what the draw command passes on, after its own message.
  void FormCreate();  // the empty plot of the design ranges at creation
  void drawClick();   // "Начертить": the draw command
  void DrawAxes(double xmin, double ymin, double xmax, double ymax);  // DrawAxes on the plot box
  void abulate1Click();            // "Начертить" in the menu
  void N1Click();                  // "Перерисовать" in the popup menu
  void fniKeyPress(int key);       // Enter plots; any other key does nothing here
  void Button2Click();             // "Очистить": N2Click
  void N2Click();                  // clears the plot box for the typed ranges
  void fniChange();                // F1 edited: the labels, Plotted := 0
  void fni1Change();               // F2 edited: the labels, Plotted := 0
  void xmeChange();                // a range edited: the analysis window's ranges
  void xmaeChange();               // the same
  void ymeChange();                // the same
  void ymaeChange();               // the same
  void UpdateAnalysisRanges();     // tells the analysis window the ranges
  void drMouseMove(int x, int y);  // the mouse readout
  void drClick();                  // shows the coordinates box
  void cordClick();                // hides the coordinates box
  void N5Click();                  // "Пиксельная"
  void N6Click();                  // "Отрезки"
  void N7Click();                  // "Окно анализа": toggles the analysis window
  void Button3Click();             // "Анализ"
  void SpeedButton1Click();        // ">": the favourites window
  void N9Click();                  // "Избранное"
  void HelpClick();                // "?": the help window
  void About1Click();              // "О программе"
  void Bugreport1Click();          // "Ошибки"
  void Label17Click();             // the credit label: the author window
  void Help2Click();               // "Помогите !": the information box
  void Button1Click();             // "Выход"
  void Close1Click();              // "Выход" in the menu
  void SavePlot1Click();           // "Сохранить график…"

  // Asks for the file the plot is saved to; an empty text means cancelled.
  // The file dialog by default, opened in SaveFolder(); tests put their own
  // answer in; an empty prompt puts the dialog back. A name without an
  // extension gets ".png".
  using SavePathPrompt = PictureFileChooser::Prompt;
  void SetSavePathPrompt(SavePathPrompt prompt);
  // Where the save dialog opens: the folder of the last picture saved while
  // the program runs, at first the working directory.
  const QString& SaveFolder() const { return pictureFile_.Folder(); }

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
  // The whole report of the analysis saved to a file or printed: the
  // analysis window, which holds the results, makes it.
  void ReportWanted();
  void PrintWanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  uint8_t AnalysisHidden_ = 1;  // what AnalysisHidden() gives
  // The controls under their own names.
  QPushButton* draw_ = nullptr;
  QGroupBox* GroupBox2_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLineEdit* xme_ = nullptr;
  QLineEdit* xmae_ = nullptr;
  QLineEdit* yme_ = nullptr;
  QLineEdit* ymae_ = nullptr;
  QLabel* Label14_ = nullptr;
  QLineEdit* stepe_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QFrame* Bevel3_ = nullptr;
  QFrame* Bevel4_ = nullptr;
  ElidedLabel* fn_ = nullptr;
  QLabel* Label17_ = nullptr;
  QMenuBar* mainmn_ = nullptr;
  QMenu* File1_ = nullptr;
  QMenu* Function1_ = nullptr;
  QAction* abulate1_ = nullptr;
  QAction* SavePlot1_ = nullptr;
  QAction* SaveReport1_ = nullptr;
  QAction* Print1_ = nullptr;
  QAction* Close1_ = nullptr;
  QMenu* Help1_ = nullptr;
  QAction* About1_ = nullptr;
  QAction* Help2_ = nullptr;
  QAction* Bugreport1_ = nullptr;
  QGroupBox* GroupBox1_ = nullptr;
  QLineEdit* fni_ = nullptr;
  QLabel* Label6_ = nullptr;
  QToolButton* Help_ = nullptr;
  QMenu* drpup_ = nullptr;
  QAction* N1_ = nullptr;
  QAction* N2_ = nullptr;
  PlotImage* dr_ = nullptr;
  QPushButton* Button2_ = nullptr;
  QGroupBox* cord_ = nullptr;
  QLabel* Label5_ = nullptr;
  QLabel* Label7_ = nullptr;
  QLabel* Label8_ = nullptr;
  QLabel* Label9_ = nullptr;
  QMenu* N3_ = nullptr;
  QMenu* N4_ = nullptr;
  QAction* N5_ = nullptr;
  QAction* N6_ = nullptr;
  QAction* N7_ = nullptr;
  QLineEdit* fni1_ = nullptr;
  QLabel* Label10_ = nullptr;
  QLabel* Label11_ = nullptr;
  QLabel* Label12_ = nullptr;
  QPushButton* Button3_ = nullptr;
  QToolButton* SpeedButton1_ = nullptr;
  QMenu* N8_ = nullptr;
  QAction* N9_ = nullptr;

  void Guarded(const std::function<void()>& handler);
  void BuildControls();
  void BuildMenus();
  void Connect();
  void ReadRangesAndDrawAxes();
  void ShowFormulas(const QString& prefix);
  void FitFormulaLabel();

  PictureFileChooser pictureFile_;
};

}  // namespace tracelon
