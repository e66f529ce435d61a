#include "canvas/HeadlessGui.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>

namespace tracelon {

HeadlessGui::HeadlessGui() {
  if (QCoreApplication::instance() != nullptr) return;
  // The pictures are drawn in memory: no display is needed, whatever
  // DISPLAY and QT_QPA_PLATFORM say.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tracelon";
  static char* argv[] = {name, nullptr};
  // Start-up notes of the platform (such as a missing runtime directory) would
  // mix with the commands' own lines on the error stream; only fatal messages
  // of the start go through.
  QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
          std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        }
      });
  app_ = std::make_unique<QGuiApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

HeadlessGui::~HeadlessGui() = default;

}  // namespace tracelon
