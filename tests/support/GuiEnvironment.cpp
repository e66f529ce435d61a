// Tests that draw labels with QtGui: one application object for the run.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/HeadlessGui.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { gui_ = std::make_unique<tracelon::HeadlessGui>(); }
  void TearDown() override { gui_.reset(); }

 private:
  std::unique_ptr<tracelon::HeadlessGui> gui_;
};

[[maybe_unused]] auto* const Gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
