#include "gui/QtMessageSink.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "gui/WindowPlacer.h"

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

// Texts longer than this show their beginning and their end around "…",
// and runs without a blank longer than LongRun characters may break at any
// character: a long path or formula wraps inside the box instead of making it
// wider than the screen, and the box stays lower than the screen.
constexpr qsizetype LongText = 2000;
constexpr qsizetype LongRun = 30;
// Invisible, but a place where a line may break.
constexpr char16_t BreakHere = u'\u200B';

QString Shortened(const QString& text) {
  if (text.size() <= LongText) return text;
  const qsizetype half = LongText / 2;
  return text.left(half) + QStringLiteral(" … ") + text.right(half);
}

QString Breakable(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 4);
  qsizetype run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    run = c.isSpace() ? 0 : run + 1;
    out += c;
    // Not inside a surrogate pair.
    if (run >= LongRun && !c.isHighSurrogate()) {
      out += QChar(BreakHere);
      run = 0;
    }
  }
  return out;
}

}  // namespace

QString BoxText(const QString& text) { return Breakable(Shortened(text)); }

namespace {

// A modal box with one "OK" button in the middle of the screen; returns once
// the user has pressed OK or closed the box.
void ShowModalBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
  QMessageBox box(icon, title, BoxText(text), QMessageBox::NoButton);
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  WindowPlacer::Place(box, &WindowPlacer::Centred);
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
