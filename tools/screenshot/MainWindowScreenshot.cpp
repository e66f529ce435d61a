// tracelon-screenshot FILE: draws the main window off screen with the curves
// of two formulas, as the program shows it in a Russian locale, and writes
// it to FILE as PNG: the picture of the package's AppStream metadata. Exits 1
// when the plot did not come out (a message, a curve missing) or the file
// could not be written; the old file is then kept.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Program.h"
#include "app/Windows.h"
#include "gui/QtMessageSink.h"
#include "gui/main/PlotImage.h"
#include "gui/main/Tmain.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/NumericText.h"

namespace {

constexpr const char* F1 = "sin(x)+cos(x)";
constexpr const char* F2 = "x*x-2";

// The offscreen platform's notes (no raise(), no XDG_RUNTIME_DIR) say nothing
// of the picture, which is checked on its own; only Qt's errors are shown.
void ShowQtErrors(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "tracelon-screenshot: %s\n", qPrintable(text));
  }
}

int Fail(const QString& text) {
  std::fprintf(stderr, "tracelon-screenshot: %s\n", qPrintable(text));
  return 1;
}

bool Holds(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == colour) return true;
    }
  }
  return false;
}

// The main window with both curves, or a null image after `failure`.
QImage DrawMainWindow(QString& failure) {
  tracelon::RecordingMessageSink messages;
  tracelon::InstallWindowMessages(&messages);
  tracelon::CreateWindows();
  tracelon::Tmain& main = *tracelon::Windows().main;
  main.show();
  main.fni()->setText(QString::fromLatin1(F1));
  main.fni1()->setText(QString::fromLatin1(F2));
  main.drawClick();
  QCoreApplication::processEvents();

  QImage window = main.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage plot = window.copy(QRect(main.dr()->mapTo(&main, QPoint(0, 0)), main.dr()->size()));
  if (!messages.Messages().empty()) {
    failure = QStringLiteral("the draw command said: ") +
              QString::fromStdString(messages.Messages().front().text);
  } else if (main.Plotted() != 1 || !Holds(plot, qRgb(255, 0, 0)) ||
             !Holds(plot, qRgb(0, 0, 255))) {
    failure = QStringLiteral("the curves of F1 and F2 are not both in the plot box");
  }
  tracelon::DestroyWindows();
  tracelon::InstallWindowMessages(nullptr);
  return failure.isEmpty() ? window : QImage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tracelon-screenshot FILE.png\n", stderr);
    return 2;
  }
  const QString target = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(&ShowQtErrors);
  QApplication app(argc, argv);
  tracelon::PrepareApplication();
  // The numbers as a Russian locale writes them, whatever the build's locale.
  tracelon::SetDecimalSeparator(',');
  // The favourites window reads and writes its files in the working
  // directory: here an empty one that goes away.
  QTemporaryDir work;
  if (!work.isValid() || !QDir::setCurrent(work.path())) {
    return Fail(QStringLiteral("no temporary working directory: ") + work.errorString());
  }

  QString failure;
  const QImage window = DrawMainWindow(failure);
  if (window.isNull()) return Fail(failure);

  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) {
    return Fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
  }
  QImageWriter writer(&file, "png");
  if (!writer.write(window)) {
    file.cancelWriting();
    return Fail(QStringLiteral("cannot write %1: %2").arg(target, writer.errorString()));
  }
  if (!file.commit()) {
    return Fail(QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
  }
  return 0;
}
