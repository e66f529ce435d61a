// What the program takes from the user's locale at start-up: the decimal
// separator, so that the design step text and the first plot work out of the
// box, and the language of Qt's own texts (the edits' context menu, the save
// dialog), while the message boxes keep their one button "OK". Registered
// once per locale, with the expected separator in EXPECTED_SEPARATOR.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "app/Windows.h"
#include "gui/QtMessageSink.h"
#include "gui/main/Tmain.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"

namespace {

bool Russian() { return QLocale::system().language() == QLocale::Russian; }

// Texts as shown, without the mnemonic's "&" and the shortcut after a tab.
QString Shown(QString text) {
  return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

}  // namespace

class StartUpLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void separatorFromTheLocale();
  void editMenuInTheUsersLanguage();
  void saveDialogInTheUsersLanguage();
  void messageBoxKeepsItsOk();

 private:
  QTemporaryDir workDir_;  // the favourites files go here
  tracelon::RecordingMessageSink recorder_;
};

void StartUpLocaleTest::initTestCase() {
  const QByteArray expected = qgetenv("EXPECTED_SEPARATOR");
  QCOMPARE(expected.size(), 1);
  // Start from the other separator: only the locale can bring the right one.
  tracelon::SetDecimalSeparator(expected[0] == ',' ? '.' : ',');
  tracelon::PrepareApplication();
  QVERIFY(workDir_.isValid() && QDir::setCurrent(workDir_.path()));
  tracelon::InstallWindowMessages(&recorder_);
  tracelon::CreateWindows();
}

void StartUpLocaleTest::cleanupTestCase() {
  tracelon::DestroyWindows();
  tracelon::InstallWindowMessages(nullptr);
}

void StartUpLocaleTest::separatorFromTheLocale() {
  const char expected = qgetenv("EXPECTED_SEPARATOR")[0];
  QCOMPARE(tracelon::DecimalSeparator(), expected);
  tracelon::Tmain& m = *tracelon::Windows().main;
  QCOMPARE(m.stepe()->text(), QString("0") + QChar(expected) + QString("001"));
  m.fni()->setText("x");
  m.drawClick();
  QCOMPARE(m.Plotted(), 1);
  QVERIFY(recorder_.Messages().empty());
}

void StartUpLocaleTest::editMenuInTheUsersLanguage() {
  tracelon::Tmain& m = *tracelon::Windows().main;
  m.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m));
  // The right button in the formula field.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 5),
                          m.fni()->mapToGlobal(QPoint(10, 5)));
  QCoreApplication::sendEvent(m.fni(), &click);
  QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items << Shown(action->text());
  menu->close();
  const QStringList expected =
      Russian() ? QStringList{"Отменить действие", "Повторить действие", "Вырезать",
                              "Копировать",        "Вставить",           "Удалить",
                              "Выделить всё"}
                : QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
  QCOMPARE(items, expected);
}

void StartUpLocaleTest::saveDialogInTheUsersLanguage() {
  tracelon::Tmain& m = *tracelon::Windows().main;
  QStringList seen;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen << dialog->windowTitle() << dialog->nameFilters().value(0);
    for (QFileDialog::DialogLabel label :
         {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
          QFileDialog::Reject})
      seen << Shown(dialog->labelText(label));
    QMetaObject::invokeMethod(dialog, "reject");
  });
  m.SavePlot1()->trigger();
  const QStringList own{"Сохранить график", "Изображения PNG (*.png)"};
  const QStringList qts =
      Russian() ? QStringList{"Перейти к:", "Имя файла:", "Типы файлов:", "Сохранить", "Отмена"}
                : QStringList{"Look in:", "File name:", "Files of type:", "Save", "Cancel"};
  QCOMPARE(seen, own + qts);
}

void StartUpLocaleTest::messageBoxKeepsItsOk() {
  QStringList buttons;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) buttons << button->text();
    box->accept();
  });
  tracelon::QtMessageSink boxes("/usr/bin/tracelon");
  boxes.ShowMessageBox("Произошла неопознаная ошибка. Код 1021.", tracelon::MessageKind::Error);
  QCOMPARE(title, QString("Error"));
  QCOMPARE(buttons, QStringList{"OK"});
}

QTEST_MAIN(StartUpLocaleTest)
#include "StartUpLocaleTest.moc"
