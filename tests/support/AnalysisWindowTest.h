// The base of the window tests that make the analysis window by itself: the
// plot box's unit with the start-up axes already plotted, the main window
// played by FakeMain, the windows' message boxes recorded and the decimal
// comma, all afresh for every test.
#pragma once

#include <QObject>
#include <optional>

#include "FakeMain.h"
#include "SeparatorScope.h"
#include "gui/QtMessageSink.h"
#include "messages/RecordingMessageSink.h"
#include "plot/PlotUnit.h"

namespace tracelon::testing {

class AnalysisWindowTest : public QObject {
 protected:
  // Before each test.
  void StartAnalysis() {
    separator_.emplace(',');
    unit_ = PlotUnit{};
    DrawAxes(unit_, -10, -5, 10, 5);
    unit_.Plotted = 1;
    main_ = FakeMain{};
    windowMessages_.Clear();
    InstallWindowMessages(&windowMessages_);
  }

  // After each test.
  void StopAnalysis() {
    InstallWindowMessages(nullptr);
    separator_.reset();
  }

  PlotUnit unit_;
  FakeMain main_;
  RecordingMessageSink windowMessages_;
  std::optional<SeparatorScope> separator_;
};

}  // namespace tracelon::testing
