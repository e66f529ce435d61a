// The base of the window tests that drive the program's windows started as
// the program starts them: a working directory of their own, where the
// favourites files go, the windows' message boxes recorded, the decimal
// comma, and the windows made afresh for every test with the main window
// active.
#pragma once

#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "SeparatorScope.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "gui/QtMessageSink.h"
#include "gui/main/Tmain.h"
#include "messages/RecordingMessageSink.h"

namespace tracelon::testing {

class ProgramWindowsTest : public QObject {
 protected:
  // Once for the test case: the working directory and the application.
  void PrepareProgram() {
    QVERIFY(workDir_.isValid());
    QVERIFY(QDir::setCurrent(workDir_.path()));
    PrepareApplication();
    InstallWindowMessages(&recorder_);
  }

  // Before each test: the comma, no message yet, the windows made.
  void StartWindows() {
    separator_.emplace(',');
    recorder_.Clear();
    CreateWindows();
    Tmain& main = *Windows().main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
  }

  // After each test.
  void StopWindows() {
    DestroyWindows();
    separator_.reset();
  }

  // Types `text` into `field` over what it held, as a user does.
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
      QTest::keyClick(field, Qt::Key_Delete);
    else
      QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
  }

  QString Path(const QString& name) const { return QDir(workDir_.path()).filePath(name); }

  QTemporaryDir workDir_;
  RecordingMessageSink recorder_;
  std::optional<SeparatorScope> separator_;
};

}  // namespace tracelon::testing
