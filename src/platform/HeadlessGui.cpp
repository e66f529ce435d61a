/*
 * Starts a QGuiApplication only if no Qt application exists yet.
 */
#include "HeadlessGui.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace tracelon {

HeadlessGui::HeadlessGui() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because Qt keeps referring to argc and argv for the application's whole lifetime.
  static int argc = 1;
  static char name[] = "tracelon";
  static char* argv[] = {name, nullptr};
  app_ = std::make_unique<QGuiApplication>(argc, argv);
}

HeadlessGui::~HeadlessGui() = default;

}  // namespace tracelon
