// What a screen reader announces, read through Qt's accessibility
// interface: every control of every window has a name of its own, the label
// beside it where there is one (which the control also names as its label);
// the plot box has a name and a description.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Program.h"
#include "app/Windows.h"
#include "gui/analysis/Tcor.h"
#include "gui/analysis/Tmethods.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/PlotImage.h"
#include "gui/main/Tmain.h"
#include "plot/WorkBudget.h"
#include "roots/RootSearch.h"

namespace {

// Builds the program's windows once, then walks their widget trees and asks Qt's accessibility
// layer what each control announces. The test slots look a window up by object name through
// Window, and the general check gathers its controls with Controls, which relies on IsControl.
// Only the kinds IsControl lists, with their subclasses, are held to the naming rule, so a new
// kind of control goes unchecked until it is added there. Window works only between initTestCase
// and cleanupTestCase, while the windows and lab exist.
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const tracelon::PlotImage*>(widget) ||
         (qobject_cast<const QAbstractItemView*>(widget) &&
          !qobject_cast<const QHeaderView*>(widget));
}

// The controls the user meets in the window: not the parts of another
// control (a table's corner button, a pick list's drop-down list) nor Qt's
// own (the menu bar's button for items that do not fit).
QList<QWidget*> Controls(QWidget& window) {
  // findChildren searches all levels and returns hidden widgets too, so nothing has to be shown
  // first.
  QList<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!IsControl(widget) || widget->objectName().startsWith(QStringLiteral("qt_"))) continue;
    bool part = false;
    // Climbs through all ancestors, since a part may sit several levels deep. A table's corner
    // button has the table above it and is dropped; an edit inside a plain group box has no
    // control above it and stays. The climb stops short of the window itself.
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
      part = part || IsControl(up);
    }
    if (!part) controls << widget;
  }
  return controls;
}

// An object without an accessible interface gives an empty string, so callers see it as a missing
// name instead of dereferencing null.
QString Announced(QObject* object, QAccessible::Text text = QAccessible::Name) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible != nullptr ? accessible->text(text) : QString();
}

// The method lab, which the analysis window makes when it is first opened.
tracelon::Tmethods* lab = nullptr;

// Returns the first window with this object name, or null, which the callers turn into a failed
// row. A search that matches no earlier entry reaches lab and reads its name, so lab must be set
// by then.
QWidget* Window(const QString& name) {
  const tracelon::ProgramWindows& w = tracelon::Windows();
  const QList<QWidget*> windows = {
      w.main, w.AboutBox, w.bgrpt, w.hlp, w.cor, w.AboutA, w.Fav, &w.cor->IterationWindow(), lab};
  for (QWidget* window : windows)
    if (window->objectName() == name) return window;
  return nullptr;
}

}  // namespace

// The slots share one set of windows, and the two table-driven ones run once per row of their
// _data slot.
class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The working directory changes before any window is created, so files written by relative
    // path land in the temporary directory.
    QVERIFY(workDir_.isValid() && QDir::setCurrent(workDir_.path()));
    tracelon::PrepareApplication();
    tracelon::CreateWindows();
    labWindow_ = std::make_unique<tracelon::Tmethods>(labSearch_, tracelon::WorkLimit{});
    lab = labWindow_.get();
  }
  void cleanupTestCase() {
    // Cleared before the window is destroyed, so that lab never points at a dead object.
    lab = nullptr;
    labWindow_.reset();
    tracelon::DestroyWindows();
  }

  void everyControlHasANameOfItsOwn_data() {
    QTest::addColumn<QString>("window");
    for (const char* window :
         {"main", "AboutBox", "bgrpt", "hlp", "cor", "AboutA", "Fav", "iter", "methods"})
      QTest::newRow(window) << window;
  }
  void everyControlHasANameOfItsOwn() {
    QFETCH(QString, window);
    QWidget* shown = Window(window);
    QVERIFY(shown != nullptr);
    // Starts empty for each row, so a name must be unique within its window but may recur in
    // another.
    QSet<QString> names;
    const QList<QWidget*> controls = Controls(*shown);
    // Without this, a window in which no control was found would pass with nothing checked.
    QVERIFY(!controls.isEmpty());
    for (QWidget* control : controls) {
      const QString name = Announced(control);
      QVERIFY2(!name.isEmpty(), qPrintable(control->objectName() + " has no name"));
      QVERIFY2(!names.contains(name), qPrintable(control->objectName() + ": " + name + " twice"));
      names << name;
    }
  }

  void namesAfterTheLabels_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");  // the label it names as its own; empty: none
    // Leaving out the last argument gives an empty label, which limits the row to the name check.
    // The row's tag joins window and control, as in "main xme".
    const auto row = [](const char* window, const char* control, const char* name,
                        const char* label = "") {
      QTest::addRow("%s %s", window, control) << window << control << name << label;
    };
    row("main", "xme", "От Х", "Label1");
    row("main", "xmae", "До Х", "Label2");
    row("main", "yme", "От Y", "Label3");
    row("main", "ymae", "До Y", "Label4");
    row("main", "stepe", "Шаг", "Label14");
    row("main", "fni", "1) F(x)=", "Label6");
    row("main", "fni1", "2) F(x)=", "Label12");
    row("main", "SpeedButton1", "Избранное");
    row("main", "Help", "Помощь");
    row("main", "dr", "Поле графика");
    row("cor", "hv", "h=", "hl");
    row("cor", "ev", "epsilon=", "el");
    row("cor", "r", "Знаков после запятой", "Label13");
    row("cor", "res", "Результат");
    row("Fav", "fr1", "Формула 1", "Label1");
    row("Fav", "fr2", "Формула 2", "Label3");
    row("Fav", "comm", "Коментарий", "Label2");
    row("Fav", "commin", "Вставить: коментарий");
    row("Fav", "form", "Вставить: формула 1");
    row("Fav", "form1", "Вставить: формула 2");
    row("hlp", "Memo1", "Список функций и их интерпретация.", "Label1");
    row("iter", "bisection", "Метод деления");
    row("iter", "chords", "Метод хорд");
    row("iter", "chart", "Диаграмма сходимости");
    row("methods", "from", "от");
    row("methods", "startValue", "x0: число");
    row("methods", "table_newton", "Итерации: Касательные (Ньютон)");
    row("methods", "comparison", "Сравнение методов");
  }
  void namesAfterTheLabels() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QWidget* shown = Window(window);
    QVERIFY(shown != nullptr);
    auto* widget = shown->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(Announced(widget), name);
    // The name has already been compared here; only rows with a label go on to the relation check.
    if (label.isEmpty()) return;
    auto* labelWidget = shown->findChild<QLabel*>(label);
    QVERIFY(labelWidget != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QList<QAccessibleInterface*> labels;
    // A control may have several labels, so all of them are collected and the expected one need
    // only be among them. Comparing pointers works because Qt keeps one interface per object and
    // hands out the same one again.
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) labels << other;
    QVERIFY(labels.contains(QAccessible::queryAccessibleInterface(labelWidget)));
  }

  // The plot box says what it shows and how it is used.
  void plotBoxIsDescribed() {
    tracelon::PlotImage* box = tracelon::Windows().main->dr();
    const QString description = Announced(box, QAccessible::Description);
    // Only fragments are looked for, so the rest of the description can be reworded without
    // breaking the test.
    QVERIFY(description.contains(QStringLiteral("F1(x) красным")));
    QVERIFY(description.contains(QStringLiteral("F2(x) синим")));
    QVERIFY(description.contains(QStringLiteral("Щелчок")));
  }

 private:
  QTemporaryDir workDir_;  // the favourites files go here
  // Declared before labWindow_, which is built with it: members are destroyed in reverse order, so
  // the search outlives the window.
  tracelon::RootSearch labSearch_;
  std::unique_ptr<tracelon::Tmethods> labWindow_;
};

// Creates the QApplication that widgets need, then runs the slots.
QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"
