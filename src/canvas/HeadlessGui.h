// The Qt application object that text rendering on the canvas needs, for
// programs and tests without windows. Creates a QGuiApplication on the
// "offscreen" platform, whatever QT_QPA_PLATFORM names, when none exists, and
// destroys it again at the end of its scope.
#pragma once

#include <memory>

class QGuiApplication;

namespace tracelon {

class HeadlessGui {
 public:
  HeadlessGui();
  ~HeadlessGui();
  HeadlessGui(const HeadlessGui&) = delete;
  HeadlessGui& operator=(const HeadlessGui&) = delete;

 private:
  std::unique_ptr<QGuiApplication> app_;
};

}  // namespace tracelon
