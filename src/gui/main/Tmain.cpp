#include "gui/main/Tmain.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
#include "gui/QtMessageSink.h"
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

constexpr int ClientWidth = 564;
constexpr int ClientHeight = 453;
// The formula label ends this far left of the credit label.
constexpr int CreditLeft = 456;
constexpr int FormulaLabelRoom = CreditLeft - 4;

const char* const SaveTitle = "Сохранить график";
const char* const SaveFilter = "Изображения PNG (*.png)";
const char* const SaveFileName = "график.png";
const char* const SaveSuffix = "png";

const char* const CreditText = "Проект Tracelon";

const char* const HelpText =
    "Наберите функцию в поле «1) F(x)=» и нажмите Enter или «Начертить» (Ctrl+D): "
    "она будет нарисована красным. Функция из поля «2) F(x)=» рисуется синим.\n\n"
    "Какие функции и операции понимает программа, подскажет кнопка «?» рядом с полем.\n\n"
    "Пределы по X и Y и шаг задаются в рамке «График». Корни уравнения "
    "F1(x) - F2(x) = 0 ищутся в окне «Анализ».";

QAction* MakeAction(QObject* parent, const char* name, const QString& text) {
  auto* action = new QAction(text, parent);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

bool IsCtrlX(const QKeyEvent& key) {
  return key.key() == Qt::Key_X && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Qt's own file dialog in every desktop, in the user's language.
QString AskSavePath(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QString::fromUtf8(SaveTitle), folder, QString::fromUtf8(SaveFilter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromLatin1(SaveSuffix));
  dialog.selectFile(QDir(folder).filePath(QString::fromUtf8(SaveFileName)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// The path with ".png" after a file name that has no extension.
QString WithPngSuffix(const QString& path) {
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  const QString suffix = QString::fromLatin1(SaveSuffix);
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace

Tmain::Tmain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Plotted(unit_.Plotted),
      saveFolder_(QDir::currentPath()) {
  SetSavePathPrompt({});
  setObjectName(QStringLiteral("main"));
  setWindowTitle(QStringLiteral("Tracelon   v.1.8"));
  BuildControls();
  BuildMenus();
  Connect();
  unit_.dr.SetRepaintHook([this] { dr->repaint(); });
  setFixedSize(ClientWidth, ClientHeight + mainmn->sizeHint().height());
  // In the middle of the screen when first shown.
  CentreOnScreen(*this);
  Guarded([this] { FormCreate(); });
}

Tmain::~Tmain() { unit_.dr.SetRepaintHook({}); }

void Tmain::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setFixedSize(ClientWidth, ClientHeight);
  setCentralWidget(client);

  const QString separator(QChar::fromLatin1(DecimalSeparator()));

  // Created in the order in which they lie on top of each other: cord above dr.
  fn = new ElidedLabel(QStringLiteral("Функция :"), client);
  fn->setObjectName(QStringLiteral("fn"));
  fn->move(0, 0);
  FitFormulaLabel();
  Label17 = new QLabel(QString::fromUtf8(CreditText), client);
  Label17->setObjectName(QStringLiteral("Label17"));
  Label17->setGeometry(CreditLeft, 0, 98, 13);
  Label17->setCursor(Qt::PointingHandCursor);
  Bevel3 = PlaceBevel(client, "Bevel3", QRect(0, 16, 561, 2));

  dr = new PlotImage(unit_.dr, client);
  dr->setObjectName(QStringLiteral("dr"));
  dr->move(8, 24);

  cord = PlaceGroup(client, "cord", QStringLiteral("Координаты"), QRect(472, 32, 81, 41));
  // The readout rows lie 12 pixels apart.
  Label8 = PlaceLabel(cord, "Label8", QStringLiteral("X:"), 8, 12);
  Label8->resize(Label8->width(), 12);
  Label5 = new QLabel(QStringLiteral("0"), cord);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setGeometry(24, 12, 55, 12);
  Label9 = PlaceLabel(cord, "Label9", QStringLiteral("Y:"), 8, 24);
  Label9->resize(Label9->width(), 12);
  Label7 = new QLabel(QStringLiteral("0"), cord);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setGeometry(24, 24, 55, 12);
  // Opaque over the plot box's corner, the caption's strip included.
  cord->setStyleSheet(cord->styleSheet() +
                      QStringLiteral("QGroupBox { background-color: palette(window);"
                                     " background-clip: margin; }"));
  cord->hide();

  Bevel4 = PlaceBevel(client, "Bevel4", QRect(0, 328, 561, 2));

  GroupBox2 = PlaceGroup(client, "GroupBox2", QStringLiteral("График"), QRect(8, 336, 305, 81));
  Label1 = PlaceLabel(GroupBox2, "Label1", QStringLiteral("От Х"), 16, 24);
  xme = PlaceEdit(GroupBox2, "xme", QStringLiteral("-10"), QRect(48, 20, 41, 19));
  Label2 = PlaceLabel(GroupBox2, "Label2", QStringLiteral("До Х"), 16, 46);
  xmae = PlaceEdit(GroupBox2, "xmae", QStringLiteral("10"), QRect(48, 44, 41, 19));
  Label3 = PlaceLabel(GroupBox2, "Label3", QStringLiteral("От Y"), 104, 24);
  yme = PlaceEdit(GroupBox2, "yme", QStringLiteral("-5"), QRect(136, 20, 49, 19));
  Label4 = PlaceLabel(GroupBox2, "Label4", QStringLiteral("До Y"), 104, 46);
  ymae = PlaceEdit(GroupBox2, "ymae", QStringLiteral("5"), QRect(136, 44, 49, 19));
  Label14 = PlaceLabel(GroupBox2, "Label14", QStringLiteral("Шаг"), 200, 35);
  stepe = PlaceEdit(GroupBox2, "stepe", QStringLiteral("0") + separator + QStringLiteral("001"),
                    QRect(232, 32, 65, 19));

  GroupBox1 = PlaceGroup(client, "GroupBox1", QStringLiteral("Функция"), QRect(320, 336, 238, 81));
  Label10 = PlaceLabel(GroupBox1, "Label10", QStringLiteral("1)"), 8, 27);
  Label6 = PlaceLabel(GroupBox1, "Label6", QStringLiteral("F(x)="), 24, 26);
  fni = PlaceEdit(GroupBox1, "fni", QString(), QRect(48, 24, 153, 19));
  SpeedButton1 =
      PlaceFlatButton(GroupBox1, "SpeedButton1", QStringLiteral(">"),
                      QStringLiteral("Позволяет быстро вставить формулу, введённую ранее."),
                      QRect(208, 23, 19, 19));
  Label11 = PlaceLabel(GroupBox1, "Label11", QStringLiteral("2)"), 8, 49);
  Label12 = PlaceLabel(GroupBox1, "Label12", QStringLiteral("F(x)="), 24, 49);
  fni1 = PlaceEdit(GroupBox1, "fni1", QString(), QRect(48, 48, 153, 19));
  Help = PlaceFlatButton(GroupBox1, "Help", QStringLiteral("?"), QStringLiteral("Ввод функции"),
                         QRect(208, 50, 19, 19));

  Button3 = PlaceButton(client, "Button3", QStringLiteral("Анализ"), QRect(80, 424, 75, 25));
  Button2 = PlaceButton(client, "Button2", QStringLiteral("Очистить"), QRect(160, 424, 75, 25));
  draw = PlaceButton(client, "draw", QStringLiteral("Начертить"), QRect(240, 424, 75, 25));
  Button1 = PlaceButton(client, "Button1", QStringLiteral("Выход"), QRect(480, 424, 75, 25));

  for (QLineEdit* edit : {xme, xmae, yme, ymae, stepe, fni, fni1}) edit->installEventFilter(this);
  Label17->installEventFilter(this);
  cord->installEventFilter(this);
}

void Tmain::BuildMenus() {
  mainmn = menuBar();
  mainmn->setObjectName(QStringLiteral("mainmn"));

  File1 = mainmn->addMenu(QStringLiteral("Файл"));
  File1->setObjectName(QStringLiteral("File1"));
  SavePlot1 = MakeAction(this, "SavePlot1", QStringLiteral("Сохранить график…"));
  SavePlot1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  Close1 = MakeAction(this, "Close1", QStringLiteral("Выход"));
  Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  File1->addAction(SavePlot1);
  File1->addAction(Close1);

  Function1 = mainmn->addMenu(QStringLiteral("Функция"));
  Function1->setObjectName(QStringLiteral("Function1"));
  abulate1 = MakeAction(this, "abulate1", QStringLiteral("Начертить"));
  abulate1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  N7 = MakeAction(this, "N7", QStringLiteral("Окно анализа"));
  N7->setCheckable(true);
  Function1->addAction(abulate1);
  Function1->addAction(N7);

  N8 = mainmn->addMenu(QStringLiteral("Сервис"));
  N8->setObjectName(QStringLiteral("N8"));
  N9 = MakeAction(this, "N9", QStringLiteral("Избранное"));
  N8->addAction(N9);

  N3 = mainmn->addMenu(QStringLiteral("Настройки"));
  N3->setObjectName(QStringLiteral("N3"));
  N4 = N3->addMenu(QStringLiteral("Прорисовка"));
  N4->setObjectName(QStringLiteral("N4"));
  auto* drawingModes = new QActionGroup(this);
  drawingModes->setExclusive(true);
  N5 = MakeAction(this, "N5", QStringLiteral("Пиксельная"));
  N6 = MakeAction(this, "N6", QStringLiteral("Отрезки"));
  for (QAction* mode : {N5, N6}) {
    mode->setCheckable(true);
    drawingModes->addAction(mode);
    N4->addAction(mode);
  }
  N5->setChecked(true);

  Help1 = mainmn->addMenu(QStringLiteral("Помощь"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Help2 = MakeAction(this, "Help2", QStringLiteral("Помогите !"));
  Help2->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  About1 = MakeAction(this, "About1", QStringLiteral("О программе"));
  Bugreport1 = MakeAction(this, "Bugreport1", QStringLiteral("Ошибки"));
  Help1->addAction(Help2);
  Help1->addAction(About1);
  Help1->addAction(Bugreport1);

  // The shortcuts work wherever the focus is in the window, menus closed.
  for (QAction* action : {SavePlot1, Close1, abulate1, Help2}) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
  }

  drpup = new QMenu(this);
  drpup->setObjectName(QStringLiteral("drpup"));
  N1 = MakeAction(this, "N1", QStringLiteral("Перерисовать"));
  N2 = MakeAction(this, "N2", QStringLiteral("Очистить"));
  drpup->addAction(N1);
  drpup->addAction(N2);
}

void Tmain::Connect() {
  auto on = [this](auto* sender, auto signal, void (Tmain::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(draw, &QPushButton::clicked, &Tmain::drawClick);
  on(abulate1, &QAction::triggered, &Tmain::abulate1Click);
  on(N1, &QAction::triggered, &Tmain::N1Click);
  on(Button2, &QPushButton::clicked, &Tmain::Button2Click);
  on(N2, &QAction::triggered, &Tmain::N2Click);
  on(fni, &QLineEdit::textChanged, &Tmain::fniChange);
  on(fni1, &QLineEdit::textChanged, &Tmain::fni1Change);
  on(xme, &QLineEdit::textChanged, &Tmain::xmeChange);
  on(xmae, &QLineEdit::textChanged, &Tmain::xmaeChange);
  on(yme, &QLineEdit::textChanged, &Tmain::ymeChange);
  on(ymae, &QLineEdit::textChanged, &Tmain::ymaeChange);
  on(dr, &PlotImage::Clicked, &Tmain::drClick);
  on(N5, &QAction::triggered, &Tmain::N5Click);
  on(N6, &QAction::triggered, &Tmain::N6Click);
  on(N7, &QAction::triggered, &Tmain::N7Click);
  on(Button3, &QPushButton::clicked, &Tmain::Button3Click);
  on(SpeedButton1, &QToolButton::clicked, &Tmain::SpeedButton1Click);
  on(N9, &QAction::triggered, &Tmain::N9Click);
  on(Help, &QToolButton::clicked, &Tmain::HelpClick);
  on(About1, &QAction::triggered, &Tmain::About1Click);
  on(Bugreport1, &QAction::triggered, &Tmain::Bugreport1Click);
  on(Help2, &QAction::triggered, &Tmain::Help2Click);
  on(Button1, &QPushButton::clicked, &Tmain::Button1Click);
  on(Close1, &QAction::triggered, &Tmain::Close1Click);
  on(SavePlot1, &QAction::triggered, &Tmain::SavePlot1Click);

  connect(fni, &QLineEdit::returnPressed, this,
          [this] { Guarded([this] { fniKeyPress(Qt::Key_Return); }); });
  connect(dr, &PlotImage::MouseMoved, this,
          [this](int x, int y) { Guarded([this, x, y] { drMouseMove(x, y); }); });
  connect(dr, &PlotImage::PopupRequested, this, [this](const QPoint& at) { drpup->popup(at); });
}

void Tmain::Guarded(const std::function<void()>& handler) {
  RunWindowHandler(handler);
  dr->update();
}

bool Tmain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
    // Ctrl+X ends the program also from a field: keep the field from taking
    // the key as "cut", so that the menu's shortcut gets it.
    if (IsCtrlX(*static_cast<QKeyEvent*>(event))) return true;
  }
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    if (IsCtrlX(*static_cast<QKeyEvent*>(event))) return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
      if (watched == Label17) Guarded([this] { Label17Click(); });
      if (watched == cord) Guarded([this] { cordClick(); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

PlotUnit& Tmain::Unit() { return unit_; }

void Tmain::RefreshPlot() { dr->update(); }

void Tmain::SetSavePathPrompt(SavePathPrompt prompt) {
  if (!prompt) prompt = [this](QWidget* parent) { return AskSavePath(parent, saveFolder_); };
  savePathPrompt_ = std::move(prompt);
}

// --- the commands ---

void Tmain::FormCreate() {
  unit_.PixelMode = 1;
  AnalysisHidden = 1;
  ReadRangesAndDrawAxes();
  Plotted = 0;
}

void Tmain::ReadRangesAndDrawAxes() {
  // In this order; a bound beyond the double range is an overflow.
  double xmin = ToDouble(TextToNumber(FieldText(Field::xme)));
  double ymin = ToDouble(TextToNumber(FieldText(Field::yme)));
  double xmax = ToDouble(TextToNumber(FieldText(Field::xmae)));
  double ymax = ToDouble(TextToNumber(FieldText(Field::ymae)));
  DrawAxes(xmin, ymin, xmax, ymax);
}

void Tmain::DrawAxes(double xmin, double ymin, double xmax, double ymax) {
  ::tracelon::DrawAxes(unit_, xmin, ymin, xmax, ymax);
  dr->update();
}

void Tmain::drawClick() {
  struct ShowResult {
    PlotImage* box;
    ~ShowResult() { box->update(); }
  } showResult{dr};
  DrawCommand(unit_, *this);
}

void Tmain::abulate1Click() { drawClick(); }

void Tmain::N1Click() { drawClick(); }

void Tmain::fniKeyPress(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) drawClick();
}

void Tmain::Button2Click() { N2Click(); }

void Tmain::N2Click() {
  dr->repaint();
  ReadRangesAndDrawAxes();
}

void Tmain::fniChange() { ShowFormulas(QStringLiteral("Функция : ")); }

void Tmain::fni1Change() { ShowFormulas(QStringLiteral("Function : ")); }

void Tmain::ShowFormulas(const QString& prefix) {
  fn->setText(prefix + fni->text() + QStringLiteral("+") + fni1->text());
  FitFormulaLabel();
  emit EquationChanged(fni->text() + QStringLiteral("-") + fni1->text() + QStringLiteral("=0"));
  Plotted = 0;
}

void Tmain::FitFormulaLabel() {
  // As wide as its text, but never over the credit label: a longer text is
  // drawn cut short.
  const QSize fits = fn->sizeHint();
  fn->resize(std::min(fits.width(), FormulaLabelRoom), fits.height());
}

void Tmain::xmeChange() { UpdateAnalysisRanges(); }
void Tmain::xmaeChange() { UpdateAnalysisRanges(); }
void Tmain::ymeChange() { UpdateAnalysisRanges(); }
void Tmain::ymaeChange() { UpdateAnalysisRanges(); }

void Tmain::UpdateAnalysisRanges() {
  emit RangesChanged(QStringLiteral("[") + xme->text() + QStringLiteral("...") + xmae->text() +
                         QStringLiteral("]"),
                     QStringLiteral("[") + yme->text() + QStringLiteral("...") + ymae->text() +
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
    if (unit_.ReadoutFailureShown) return;
    unit_.ReadoutFailureShown = true;
    throw;
  }
  Label5->setText(QString::fromStdString(NumberToText(RoundToDigits(px, -2))));
  Label7->setText(QString::fromStdString(NumberToText(RoundToDigits(py, -2))));
  if (AnalysisHidden == 0) emit CursorMoved(Label5->text(), Label7->text());
}

void Tmain::drClick() { cord->show(); }

void Tmain::cordClick() { cord->hide(); }

void Tmain::N5Click() { unit_.PixelMode = 1; }

void Tmain::N6Click() { unit_.PixelMode = 0; }

void Tmain::N7Click() {
  // The check mark has flipped already.
  if (AnalysisHidden != 0) {
    AnalysisHidden = 0;
    emit AnalysisWanted(true);
  } else {
    AnalysisHidden = 1;
    emit AnalysisWanted(false);
  }
}

void Tmain::Button3Click() {
  AnalysisHidden = 0;
  emit AnalysisWanted(true);
}

void Tmain::SpeedButton1Click() { emit FavouritesWanted(); }

void Tmain::N9Click() { emit FavouritesWanted(); }

void Tmain::HelpClick() { emit HelpWanted(); }

void Tmain::About1Click() { emit AboutWanted(); }

void Tmain::Bugreport1Click() { emit ProblemsWanted(); }

void Tmain::Label17Click() { emit AuthorWanted(); }

void Tmain::Help2Click() { Messages().ShowMessageBox(HelpText, MessageKind::Information); }

void Tmain::Button1Click() { close(); }

void Tmain::Close1Click() { close(); }

void Tmain::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // The program lives as long as this window, whatever else is open.
  if (event->isAccepted()) QCoreApplication::quit();
}

void Tmain::SavePlot1Click() {
  QString path = savePathPrompt_ ? savePathPrompt_(this) : QString();
  if (path.isEmpty()) return;
  path = WithPngSuffix(path);
  saveFolder_ = QFileInfo(path).absolutePath();
  std::string failure;
  if (!unit_.dr.SavePng(path.toStdString(), failure)) {
    Messages().ShowMessageBox(failure, MessageKind::Error);
  }
}

// --- PlotHost ---

std::string Tmain::FieldText(Field field) const {
  const QLineEdit* edit = nullptr;
  switch (field) {
    case Field::xme:
      edit = xme;
      break;
    case Field::xmae:
      edit = xmae;
      break;
    case Field::yme:
      edit = yme;
      break;
    case Field::ymae:
      edit = ymae;
      break;
    case Field::stepe:
      edit = stepe;
      break;
    case Field::fni:
      edit = fni;
      break;
    case Field::fni1:
      edit = fni1;
      break;
  }
  return edit ? edit->text().toStdString() : std::string();
}

void Tmain::ShowWait() { emit WaitWanted(true); }

void Tmain::CloseWait() { emit WaitWanted(false); }

MessageSink& Tmain::Messages() { return WindowMessages(); }

}  // namespace tracelon
