/*
 * Builds the main window's controls and menus, connects their signals to the handlers and acts as
 * the PlotHost from which the draw command reads the fields. Connected handlers run through
 * Guarded, which passes them to RunWindowHandler and then schedules a repaint of the plot box.
 * They share unit_, which holds the canvas, the mapping and the plot flags, and AnalysisHidden_,
 * which says whether the analysis window counts as hidden. Other program windows are asked for by
 * signals. Construction depends on its order: controls and menus first, then the connections and
 * the repaint hook that use them, and FormCreate last.
 */
#include "gui/main/Tmain.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "gui/ElidedLabel.h"
#include "gui/FormControls.h"
#include "gui/PictureFiles.h"
#include "gui/ProgramLook.h"
#include "gui/QtMessageSink.h"
#include "gui/WindowFrame.h"
#include "gui/analysis/Tcor.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/PlotImage.h"
#include "gui/main/Twaite.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

// The client size leaves out the menu bar, whose height the constructor adds. The bottom row of
// buttons ends at 424 + 25 = 449, four pixels above the client's lower edge.
constexpr int ClientWidth = 564;
constexpr int ClientHeight = 453;
// The formula label ends this far left of the credit label.
constexpr int CreditLeft = 456;
// The formula label starts at x = 0, so its greatest width is also its right edge: 456 - 4 = 452
// leaves four pixels free before the credit label.
constexpr int FormulaLabelRoom = CreditLeft - 4;

const char* const SaveTitle = "Сохранить график";
const char* const SaveFileName = "график.png";

const char* const CreditText = "Проект Tracelon";

const char* const HelpText =
    "Наберите функцию в поле «1) F(x)=» и нажмите Enter или «Начертить» (Ctrl+D): "
    "она будет нарисована красным. Функция из поля «2) F(x)=» рисуется синим.\n\n"
    "Какие функции и операции понимает программа, подскажет кнопка «?» рядом с полем.\n\n"
    "Пределы по X и Y и шаг задаются в рамке «График». Корни уравнения "
    "F1(x) - F2(x) = 0 ищутся в окне «Анализ».";

// The parent owns the action, so nothing here deletes one. The name is read as Latin-1 and becomes
// the object name under which the action can be found.
QAction* MakeAction(QObject* parent, const char* name, const QString& text) {
  auto* action = new QAction(text, parent);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

bool IsCtrlX(const QKeyEvent& key) {
  // The keypad flag is masked out before the comparison, so it makes no difference; any other
  // extra modifier does, and Ctrl+Shift+X is not taken for Ctrl+X.
  return key.key() == Qt::Key_X && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

Tmain::Tmain(QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      pictureFile_(QString::fromUtf8(SaveTitle), QString::fromUtf8(SaveFileName)) {
  setObjectName(QStringLiteral("main"));
  AskForFrame(*this, {.systemMenu = true, .closeBox = true});
  setWindowTitle(QStringLiteral("Tracelon   v.1.8"));
  // Connect takes the pointers that these two builders set, so both must have run before it.
  BuildControls();
  BuildMenus();
  UseProgramFont(*this);
  Connect();
  // repaint() paints at once, whereas update() would wait for the event loop, which does not run
  // while a handler is still drawing.
  unit_.dr.SetRepaintHook([this] { dr_->repaint(); });
  // The menus must be filled by now, because the height comes from the menu bar's size hint: a bar
  // 22 pixels high gives a window of 453 + 22 = 475.
  setFixedSize(ClientWidth, ClientHeight + mainmn_->sizeHint().height());
  // In the middle of the screen when first shown.
  CentreOnScreen(*this);
  // Runs guarded like an event, so that a start-up text that cannot be read is handled as a window
  // failure and does not break off the constructor.
  Guarded([this] { FormCreate(); });
}

// The hook captures this window and uses dr_. It is taken out before the members and child widgets
// go, so that the canvas cannot call into a half-destroyed window.
Tmain::~Tmain() { unit_.dr.SetRepaintHook({}); }

// Every control gets a parent and is deleted with it; the members are plain pointers for access.
// The fields receive their first texts here, before Connect, so filling them sets off no
// textChanged handler.
void Tmain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(ClientWidth, ClientHeight);
  setCentralWidget(client);

  // The fields' texts at start-up, the step with the separator in use.
  const auto design = [](Field field) {
    return QString::fromStdString(DesignText(field, DecimalSeparator()));
  };

  // Created in the order in which they lie on top of each other: cord above dr.
  fn_ = new ElidedLabel(QStringLiteral("Функция :"), client);
  fn_->setObjectName(QStringLiteral("fn"));
  fn_->move(0, 0);
  FitFormulaLabel();
  Label17_ = new QLabel(QString::fromUtf8(CreditText), client);
  Label17_->setObjectName(QStringLiteral("Label17"));
  Label17_->setGeometry(CreditLeft, 0, 98, 13);
  Label17_->setCursor(Qt::PointingHandCursor);
  Bevel3_ = PlaceBevel(client, "Bevel3", QRect(0, 16, 561, 2));

  // The box keeps a reference to the canvas and converts its pixels at each paint. Drawing on
  // unit_.dr therefore becomes visible only when dr_ is repainted.
  dr_ = new PlotImage(unit_.dr, client);
  dr_->setObjectName(QStringLiteral("dr"));
  dr_->setAccessibleName(QStringLiteral("Поле графика"));
  dr_->setAccessibleDescription(QStringLiteral(
      "Графики функций: F1(x) красным, F2(x) синим, корни уравнения F1(x) − F2(x) = 0 "
      "вертикальными линиями. Щелчок показывает координаты курсора, правая "
      "кнопка мыши открывает меню «Перерисовать», «Очистить»."));
  dr_->move(8, 24);

  // The box lies over the upper right corner of the plot: the plot covers x 8 to 558 and y 24 to
  // 324, this box x 472 to 553 and y 32 to 73. Both are children of client, so the later one is on
  // top.
  cord_ = PlaceGroup(client, "cord", QStringLiteral("Координаты"), QRect(472, 32, 81, 41));
  // The readout rows lie 12 pixels apart.
  Label8_ = PlaceLabel(cord_, "Label8", QStringLiteral("X:"), 8, 12);
  Label8_->resize(Label8_->width(), 12);
  Label5_ = new QLabel(QStringLiteral("0"), cord_);
  Label5_->setObjectName(QStringLiteral("Label5"));
  Label5_->setGeometry(24, 12, 55, 12);
  Label9_ = PlaceLabel(cord_, "Label9", QStringLiteral("Y:"), 8, 24);
  Label9_->resize(Label9_->width(), 12);
  Label7_ = new QLabel(QStringLiteral("0"), cord_);
  Label7_->setObjectName(QStringLiteral("Label7"));
  Label7_->setGeometry(24, 24, 55, 12);
  // Opaque over the plot box's corner, the caption's strip included.
  cord_->setStyleSheet(cord_->styleSheet() +
                       QStringLiteral("QGroupBox { background-color: palette(window);"
                                      " background-clip: margin; }"));
  // Hidden until a click on the plot shows it through drClick; a click on the box itself hides it
  // again through cordClick. The labels inside are updated by mouse moves in either state.
  cord_->hide();

  Bevel4_ = PlaceBevel(client, "Bevel4", QRect(0, 328, 561, 2));

  GroupBox2_ = PlaceGroup(client, "GroupBox2", QStringLiteral("График"), QRect(8, 336, 305, 81));
  Label1_ = PlaceLabel(GroupBox2_, "Label1", QStringLiteral("От Х"), 16, 24);
  xme_ = PlaceEdit(GroupBox2_, "xme", design(Field::xme), QRect(48, 20, 41, 19), {Label1_});
  Label2_ = PlaceLabel(GroupBox2_, "Label2", QStringLiteral("До Х"), 16, 46);
  xmae_ = PlaceEdit(GroupBox2_, "xmae", design(Field::xmae), QRect(48, 44, 41, 19), {Label2_});
  Label3_ = PlaceLabel(GroupBox2_, "Label3", QStringLiteral("От Y"), 104, 24);
  yme_ = PlaceEdit(GroupBox2_, "yme", design(Field::yme), QRect(136, 20, 49, 19), {Label3_});
  Label4_ = PlaceLabel(GroupBox2_, "Label4", QStringLiteral("До Y"), 104, 46);
  ymae_ = PlaceEdit(GroupBox2_, "ymae", design(Field::ymae), QRect(136, 44, 49, 19), {Label4_});
  Label14_ = PlaceLabel(GroupBox2_, "Label14", QStringLiteral("Шаг"), 200, 35);
  stepe_ = PlaceEdit(GroupBox2_, "stepe", design(Field::stepe), QRect(232, 32, 65, 19), {Label14_});

  GroupBox1_ = PlaceGroup(client, "GroupBox1", QStringLiteral("Функция"), QRect(320, 336, 238, 81));
  Label10_ = PlaceLabel(GroupBox1_, "Label10", QStringLiteral("1)"), 8, 27);
  Label6_ = PlaceLabel(GroupBox1_, "Label6", QStringLiteral("F(x)="), 24, 26);
  fni_ =
      PlaceEdit(GroupBox1_, "fni", design(Field::fni), QRect(48, 24, 153, 19), {Label10_, Label6_});
  SpeedButton1_ =
      PlaceFlatButton(GroupBox1_, "SpeedButton1", QStringLiteral(">"),
                      QStringLiteral("Позволяет быстро вставить формулу, введённую ранее."),
                      QRect(208, 23, 19, 19));
  // The visible text is only ">", which tells a screen reader nothing, so the button gets a spoken
  // name of its own.
  SpeedButton1_->setAccessibleName(QStringLiteral("Избранное"));
  Label11_ = PlaceLabel(GroupBox1_, "Label11", QStringLiteral("2)"), 8, 49);
  Label12_ = PlaceLabel(GroupBox1_, "Label12", QStringLiteral("F(x)="), 24, 49);
  fni1_ = PlaceEdit(GroupBox1_, "fni1", design(Field::fni1), QRect(48, 48, 153, 19),
                    {Label11_, Label12_});
  Help_ = PlaceFlatButton(GroupBox1_, "Help", QStringLiteral("?"), QStringLiteral("Ввод функции"),
                          QRect(208, 50, 19, 19));
  Help_->setAccessibleName(QStringLiteral("Помощь"));

  Button3_ = PlaceButton(client, "Button3", QStringLiteral("Анализ"), QRect(80, 424, 75, 25));
  Button2_ = PlaceButton(client, "Button2", QStringLiteral("Очистить"), QRect(160, 424, 75, 25));
  draw_ = PlaceButton(client, "draw", QStringLiteral("Начертить"), QRect(240, 424, 75, 25));
  Button1_ = PlaceButton(client, "Button1", QStringLiteral("Выход"), QRect(480, 424, 75, 25));

  // The window filters the events of seven fields to catch Ctrl+X, and those of the two widgets
  // below to catch clicks, for which neither QLabel nor an uncheckable QGroupBox has a signal.
  for (QLineEdit* edit : {xme_, xmae_, yme_, ymae_, stepe_, fni_, fni1_})
    edit->installEventFilter(this);
  Label17_->installEventFilter(this);
  cord_->installEventFilter(this);
}

void Tmain::BuildMenus() {
  mainmn_ = menuBar();
  mainmn_->setObjectName(QStringLiteral("mainmn"));

  File1_ = mainmn_->addMenu(QStringLiteral("Файл"));
  File1_->setObjectName(QStringLiteral("File1"));
  SavePlot1_ = MakeAction(this, "SavePlot1", QStringLiteral("Сохранить график…"));
  SavePlot1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  SaveReport1_ = MakeAction(this, "SaveReport1", QStringLiteral("Сохранить отчёт…"));
  Print1_ = MakeAction(this, "Print1", QStringLiteral("Печать…"));
  Print1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Close1_ = MakeAction(this, "Close1", QStringLiteral("Выход"));
  // Ctrl+X is also the usual key for "cut" in a line edit; the shortcut reaches this action from a
  // field only because eventFilter holds the key back there.
  Close1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  File1_->addAction(SavePlot1_);
  File1_->addAction(SaveReport1_);
  File1_->addAction(Print1_);
  File1_->addAction(Close1_);

  Function1_ = mainmn_->addMenu(QStringLiteral("Функция"));
  Function1_->setObjectName(QStringLiteral("Function1"));
  abulate1_ = MakeAction(this, "abulate1", QStringLiteral("Начертить"));
  abulate1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  N7_ = MakeAction(this, "N7", QStringLiteral("Окно анализа"));
  N7_->setCheckable(true);
  Function1_->addAction(abulate1_);
  Function1_->addAction(N7_);

  N8_ = mainmn_->addMenu(QStringLiteral("Сервис"));
  N8_->setObjectName(QStringLiteral("N8"));
  N9_ = MakeAction(this, "N9", QStringLiteral("Избранное"));
  N8_->addAction(N9_);

  N3_ = mainmn_->addMenu(QStringLiteral("Настройки"));
  N3_->setObjectName(QStringLiteral("N3"));
  N4_ = N3_->addMenu(QStringLiteral("Прорисовка"));
  N4_->setObjectName(QStringLiteral("N4"));
  // The exclusive group unchecks one mode when the other is chosen, so the two handlers only have
  // to set PixelMode.
  auto* drawingModes = new QActionGroup(this);
  drawingModes->setExclusive(true);
  N5_ = MakeAction(this, "N5", QStringLiteral("Пиксельная"));
  N6_ = MakeAction(this, "N6", QStringLiteral("Отрезки"));
  for (QAction* mode : {N5_, N6_}) {
    mode->setCheckable(true);
    drawingModes->addAction(mode);
    N4_->addAction(mode);
  }
  // setChecked does not emit triggered, so N5Click would not run even if it were connected by now.
  // FormCreate sets PixelMode to 1 to agree with this mark.
  N5_->setChecked(true);

  Help1_ = mainmn_->addMenu(QStringLiteral("Помощь"));
  Help1_->setObjectName(QStringLiteral("Help1"));
  Help2_ = MakeAction(this, "Help2", QStringLiteral("Помогите !"));
  Help2_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  About1_ = MakeAction(this, "About1", QStringLiteral("О программе"));
  Bugreport1_ = MakeAction(this, "Bugreport1", QStringLiteral("Ошибки"));
  Help1_->addAction(Help2_);
  Help1_->addAction(About1_);
  Help1_->addAction(Bugreport1_);

  // The shortcuts work wherever the focus is in the window, menus closed.
  for (QAction* action : {SavePlot1_, Print1_, Close1_, abulate1_, Help2_}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  drpup_ = new QMenu(this);
  drpup_->setObjectName(QStringLiteral("drpup"));
  N1_ = MakeAction(this, "N1", QStringLiteral("Перерисовать"));
  N2_ = MakeAction(this, "N2", QStringLiteral("Очистить"));
  drpup_->addAction(N1_);
  drpup_->addAction(N2_);
}

void Tmain::Connect() {
  // Wraps a handler without parameters in Guarded. The lambda takes no arguments, so Qt drops
  // those the signal carries, such as the checked state or the new text. With this window as the
  // context object, the connection ends when the window does.
  auto on = [this](auto* sender, auto signal, void (Tmain::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(draw_, &QPushButton::clicked, &Tmain::drawClick);
  on(abulate1_, &QAction::triggered, &Tmain::abulate1Click);
  on(N1_, &QAction::triggered, &Tmain::N1Click);
  on(Button2_, &QPushButton::clicked, &Tmain::Button2Click);
  on(N2_, &QAction::triggered, &Tmain::N2Click);
  on(fni_, &QLineEdit::textChanged, &Tmain::fniChange);
  on(fni1_, &QLineEdit::textChanged, &Tmain::fni1Change);
  on(xme_, &QLineEdit::textChanged, &Tmain::xmeChange);
  on(xmae_, &QLineEdit::textChanged, &Tmain::xmaeChange);
  on(yme_, &QLineEdit::textChanged, &Tmain::ymeChange);
  on(ymae_, &QLineEdit::textChanged, &Tmain::ymaeChange);
  on(dr_, &PlotImage::Clicked, &Tmain::drClick);
  on(N5_, &QAction::triggered, &Tmain::N5Click);
  on(N6_, &QAction::triggered, &Tmain::N6Click);
  on(N7_, &QAction::triggered, &Tmain::N7Click);
  on(Button3_, &QPushButton::clicked, &Tmain::Button3Click);
  on(SpeedButton1_, &QToolButton::clicked, &Tmain::SpeedButton1Click);
  on(N9_, &QAction::triggered, &Tmain::N9Click);
  on(Help_, &QToolButton::clicked, &Tmain::HelpClick);
  on(About1_, &QAction::triggered, &Tmain::About1Click);
  on(Bugreport1_, &QAction::triggered, &Tmain::Bugreport1Click);
  on(Help2_, &QAction::triggered, &Tmain::Help2Click);
  on(Button1_, &QPushButton::clicked, &Tmain::Button1Click);
  on(Close1_, &QAction::triggered, &Tmain::Close1Click);
  on(SavePlot1_, &QAction::triggered, &Tmain::SavePlot1Click);
  // Signal to signal: the main window has no work of its own here and only passes the request on,
  // so no guard is needed.
  connect(SaveReport1_, &QAction::triggered, this, &Tmain::ReportWanted);
  connect(Print1_, &QAction::triggered, this, &Tmain::PrintWanted);

  // returnPressed carries no key and comes for both Return and the keypad's Enter, so Key_Return
  // stands for either.
  connect(fni_, &QLineEdit::returnPressed, this,
          [this] { Guarded([this] { fniKeyPress(Qt::Key_Return); }); });
  connect(dr_, &PlotImage::MouseMoved, this,
          [this](int x, int y) { Guarded([this, x, y] { drMouseMove(x, y); }); });
  // popup() returns at once instead of waiting for a choice; the chosen action then arrives
  // through its own guarded connection.
  connect(dr_, &PlotImage::PopupRequested, this, [this](const QPoint& at) { drpup_->popup(at); });
}

// Needs dr_, so nothing may be guarded before BuildControls has made the plot box. The update
// after the handler also shows what a handler drew before it failed, and several updates in a row
// may merge into one paint.
void Tmain::Guarded(const std::function<void()>& handler) {
  RunWindowHandler(handler);
  dr_->update();
}

bool Tmain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
    // Ctrl+X ends the program also from a field: keep the field from taking
    // the key as "cut", so that the menu's shortcut gets it.
    if (IsCtrlX(*static_cast<QKeyEvent*>(event))) return true;
  }
  // A second barrier for the same key: if the press itself still arrives at the field, it is
  // swallowed, or the field would cut the selected text.
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    if (IsCtrlX(*static_cast<QKeyEvent*>(event))) return true;
  }
  // A click counts when the left button is released inside the widget. Qt sends the release to the
  // widget that took the press, so a drag that ends outside fails the rect test. The event is not
  // consumed and goes on to the base class.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
      if (watched == Label17_) Guarded([this] { Label17Click(); });
      if (watched == cord_) Guarded([this] { cordClick(); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

PlotUnit& Tmain::Unit() { return unit_; }

void Tmain::RefreshPlot() { dr_->update(); }

void Tmain::SetSavePathPrompt(SavePathPrompt prompt) { pictureFile_.SetPrompt(std::move(prompt)); }

// --- the commands ---

void Tmain::FormCreate() {
  // Matches the check mark that BuildMenus puts on N5; the two have to be changed together.
  unit_.PixelMode = 1;
  AnalysisHidden_ = 1;
  ReadRangesAndDrawAxes();
  // Axes alone do not count as plotted formulas.
  unit_.Plotted = 0;
}

// Reads all four bounds before it draws anything: if one conversion throws, DrawAxes is not
// reached and the old picture stays. The sequence of the reads decides which of several bad texts
// is reported.
void Tmain::ReadRangesAndDrawAxes() {
  // In this order; a bound beyond the double range is an overflow.
  double xmin = ToDouble(TextToNumber(FieldText(Field::xme)));
  double ymin = ToDouble(TextToNumber(FieldText(Field::yme)));
  double xmax = ToDouble(TextToNumber(FieldText(Field::xmae)));
  double ymax = ToDouble(TextToNumber(FieldText(Field::ymae)));
  DrawAxes(xmin, ymin, xmax, ymax);
}

// The call inside is qualified because the plain name would find this member, which hides the free
// function of the same name.
void Tmain::DrawAxes(double xmin, double ymin, double xmax, double ymax) {
  ::tracelon::DrawAxes(unit_, xmin, ymin, xmax, ymax);
  dr_->update();
}

void Tmain::drawClick() {
  // The destructor schedules the repaint on every way out, also when DrawCommand throws. This
  // matters to callers that run drawClick directly and not through Guarded.
  struct ShowResult {
    PlotImage* box;
    ~ShowResult() { box->update(); }
  } showResult{dr_};
  // The window is passed as the PlotHost: the command gets the texts through FieldText and can use
  // ShowWait, CloseWait and Messages.
  DrawCommand(unit_, *this);
}

void Tmain::abulate1Click() { drawClick(); }

void Tmain::N1Click() { drawClick(); }

void Tmain::fniKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) drawClick();
}

void Tmain::Button2Click() { N2Click(); }

void Tmain::N2Click() {
  // Comes before the new axes and so paints the canvas as it still stands; the cleared plot
  // follows with the update in DrawAxes.
  dr_->repaint();
  ReadRangesAndDrawAxes();
}

void Tmain::fniChange() { ShowFormulas(QStringLiteral("Функция : ")); }

void Tmain::fni1Change() { ShowFormulas(QStringLiteral("Function : ")); }

// With "sin(x)" and "x" in the fields, the label reads "sin(x)+x" after the prefix and the signal
// carries "sin(x)-x=0". The texts are joined as typed, without being parsed, so this also works in
// the middle of an edit.
void Tmain::ShowFormulas(const QString& prefix) {
  fn_->setText(prefix + fni_->text() + QStringLiteral("+") + fni1_->text());
  FitFormulaLabel();
  emit EquationChanged(fni_->text() + QStringLiteral("-") + fni1_->text() + QStringLiteral("=0"));
  // The picture no longer belongs to the formulas in the fields, whichever of the two was edited.
  unit_.Plotted = 0;
}

void Tmain::FitFormulaLabel() {
  // As wide as its text, but never over the credit label: a longer text is
  // drawn cut short.
  const QSize fits = fn_->sizeHint();
  // A text 300 pixels wide gets a label of 300, one of 600 pixels gets 452.
  fn_->resize(std::min(fits.width(), FormulaLabelRoom), fits.height());
}

void Tmain::xmeChange() { UpdateAnalysisRanges(); }
void Tmain::xmaeChange() { UpdateAnalysisRanges(); }
void Tmain::ymeChange() { UpdateAnalysisRanges(); }
void Tmain::ymaeChange() { UpdateAnalysisRanges(); }

// Sends the raw texts, so "-5" and "5" become "[-5...5]". Nothing is converted to a number, and a
// half-typed bound raises no failure here.
void Tmain::UpdateAnalysisRanges() {
  emit RangesChanged(QStringLiteral("[") + xme_->text() + QStringLiteral("...") + xmae_->text() +
                         QStringLiteral("]"),
                     QStringLiteral("[") + yme_->text() + QStringLiteral("...") + ymae_->text() +
                         QStringLiteral("]"));
}

void Tmain::drMouseMove(int x, int y) {
  // Both quotients first: a scale of 0 fails before any label changes. The
  // failure is reported once for a picture, not at every move over it.
  double px = 0;
  double py = 0;
  try {
    px = ColumnToX(unit_.mapping, x);
    py = RowToY(unit_.mapping, y);
  } catch (const EMathError&) {
    // Once the failure has been reported, later moves end here quietly and leave the labels at
    // their last values.
    if (unit_.ReadoutFailureShown) return;
    // Set before the rethrow, since nothing after the throw would run.
    unit_.ReadoutFailureShown = true;
    throw;
  }
  Label5_->setText(QString::fromStdString(NumberToText(RoundToDigits(px, -2))));
  Label7_->setText(QString::fromStdString(NumberToText(RoundToDigits(py, -2))));
  // Passes on the label texts and not the numbers, so the analysis window receives the same
  // rounded values that are shown here.
  if (AnalysisHidden_ == 0) emit CursorMoved(Label5_->text(), Label7_->text());
}

void Tmain::drClick() { cord_->show(); }

void Tmain::cordClick() { cord_->hide(); }

void Tmain::N5Click() { unit_.PixelMode = 1; }

void Tmain::N6Click() { unit_.PixelMode = 0; }

void Tmain::N7Click() {
  // The check mark has flipped already.
  if (AnalysisHidden_ != 0) {
    // AnalysisHidden_ decides the direction, not the check mark. It changes before the signal goes
    // out, so a directly connected slot that asks AnalysisHidden() gets the new state.
    AnalysisHidden_ = 0;
    emit AnalysisWanted(true);
  } else {
    AnalysisHidden_ = 1;
    emit AnalysisWanted(false);
  }
}

// Only ever shows: a second press emits the same request again and does not hide the window,
// unlike N7Click.
void Tmain::Button3Click() {
  AnalysisHidden_ = 0;
  emit AnalysisWanted(true);
}

void Tmain::SpeedButton1Click() { emit FavouritesWanted(); }

void Tmain::N9Click() { emit FavouritesWanted(); }

void Tmain::HelpClick() { emit HelpWanted(); }

void Tmain::About1Click() { emit AboutWanted(); }

void Tmain::Bugreport1Click() { emit ProblemsWanted(); }

void Tmain::Label17Click() { emit AuthorWanted(); }

void Tmain::Help2Click() { Messages().ShowMessageBox(HelpText, MessageKind::Information); }

// close() leads through closeEvent, so the button, the menu item and the frame's close box all end
// the program the same way.
void Tmain::Button1Click() { close(); }

void Tmain::Close1Click() { close(); }

void Tmain::closeEvent(QCloseEvent* event) {
  // The base class goes first because it may settle whether the event is accepted, which the test
  // below relies on.
  QMainWindow::closeEvent(event);
  // The program lives as long as this window, whatever else is open.
  if (event->isAccepted()) QCoreApplication::quit();
}

void Tmain::SavePlot1Click() {
  const QString path = pictureFile_.Ask(this);
  if (path.isEmpty()) return;
  std::string failure;
  // Writes the canvas and not the widget on screen, so the coordinates box lying over the plot
  // does not appear in the file. On failure the text to show comes back in the second argument.
  if (!unit_.dr.SavePng(path.toStdString(), failure)) {
    Messages().ShowMessageBox(failure, MessageKind::Error);
  }
}

// --- PlotHost ---

std::string Tmain::FieldText(Field field) const {
  // Stays null for a value that matches no case, and the result is then an empty text. The switch
  // has no default, which lets a compiler warn when a new Field is not handled. The text is
  // returned as typed, in UTF-8.
  const QLineEdit* edit = nullptr;
  switch (field) {
    case Field::xme:
      edit = xme_;
      break;
    case Field::xmae:
      edit = xmae_;
      break;
    case Field::yme:
      edit = yme_;
      break;
    case Field::ymae:
      edit = ymae_;
      break;
    case Field::stepe:
      edit = stepe_;
      break;
    case Field::fni:
      edit = fni_;
      break;
    case Field::fni1:
      edit = fni1_;
      break;
  }
  return edit ? edit->text().toStdString() : std::string();
}

// Directly connected slots run inside the emit, so they have finished before the draw command goes
// on.
void Tmain::ShowWait() { emit WaitWanted(true); }

void Tmain::CloseWait() { emit WaitWanted(false); }

MessageSink& Tmain::Messages() { return WindowMessages(); }

}  // namespace tracelon
