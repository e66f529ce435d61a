#include "platform/QtMessageSink.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace tracelon {

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Information:
      return QMessageBox::Information;
  }
  return QMessageBox::Information;
}

// A message box that places itself in the middle of the screen once it has
// taken its final size.
class CentredBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      QSize outer = frameGeometry().size();
      move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
  }
};

// A modal box with one "OK" button in the middle of the screen; returns once
// the user has pressed OK or closed the box.
void ShowModalBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
  CentredBox box(icon, title, text, QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

MessageSink* installed = nullptr;

}  // namespace

QtMessageSink::QtMessageSink(std::string programPath) {
  if (programPath.empty()) programPath = QCoreApplication::applicationFilePath().toStdString();
  reportTitle_ = ErrorReportTitle(programPath);
}

void QtMessageSink::ShowMessageBox(const std::string& text, MessageKind kind) {
  ShowModalBox(IconOf(kind), QString::fromLatin1(MessageTitle(kind)), QString::fromStdString(text));
}

void QtMessageSink::ShowErrorReport(const std::string& text) {
  ShowModalBox(QMessageBox::Critical, QString::fromStdString(reportTitle_),
               QString::fromStdString(text));
}

const std::string& QtMessageSink::ReportTitle() const { return reportTitle_; }

MessageSink& WindowMessages() {
  if (installed) return *installed;
  static QtMessageSink qtBoxes;
  return qtBoxes;
}

void InstallWindowMessages(MessageSink* sink) { installed = sink; }

void RunWindowHandler(const std::function<void()>& handler) {
  RunGuarded(WindowMessages(), handler);
}

}  // namespace tracelon
