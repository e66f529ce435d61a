// Formulas as long as a formula field holds (32767 characters) in every shape
// that makes the evaluation of a point costly: at the design step the draw
// command stops on its budget, instead of keeping the user waiting for
// minutes. At a step that leaves few points the same formulas are plotted.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FakeMain.h"
#include "FakeWorkClock.h"
#include "PlotPictures.h"
#include "SeparatorScope.h"
#include "messages/RecordingMessageSink.h"
#include "numeric/Failures.h"
#include "plot/PlotUnit.h"

namespace tracelon {
namespace {

using Message = RecordingMessageSink::Message;

constexpr std::size_t FieldLength = 32767;

// `unit` repeated, then `tail`: exactly the field's length.
std::string Repeated(const std::string& unit, const std::string& tail = "") {
  std::string text;
  while (text.size() + tail.size() < FieldLength) text += unit;
  return text.substr(0, FieldLength - tail.size()) + tail;
}

struct Shape {
  const char* name;
  std::string text;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::vector<Shape> Shapes() {
  const std::string half(FieldLength / 2, '(');
  return {
      {"sum_of_x", Repeated("x+", "x")},
      {"nested_parentheses", half + "x" + std::string(FieldLength / 2, ')')},
      {"open_parentheses", std::string(FieldLength, '(')},
      {"closing_parentheses", std::string(FieldLength, ')')},
      {"bars", std::string(FieldLength, '|')},
      {"bars_around_x", Repeated("|x")},
      {"sin_repeated", Repeated("sin", "x")},
      {"sin_groups", Repeated("sin(", "x")},
      {"digits", std::string(FieldLength, '1')},
      {"variables", std::string(FieldLength, 'x')},
      {"pi_repeated", Repeated("pi")},
      {"powers", Repeated("x^", "x")},
      {"quotients_by_colons", Repeated("x:", "x")},
      {"signs", Repeated("-", "x")},
      {"letters", std::string(FieldLength, 'q')},
      {"mixed", Repeated("sin(x)+cos(x)*x^2-|x|/3+", "x")},
  };
}

class LongFormulaTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    DrawAxes(unit, -10, -5, 10, 5);
    host.SetDesignTexts();
  }

  const std::vector<Message>& Messages() const { return host.sink.Messages(); }

  SeparatorScope separator_{','};
  PlotUnit unit;
  testing::FakeMain host;
};

// The budget of 20 readings of the clock ends every shape within a few dozen
// points, whether its points evaluate, fail or raise.
TEST_P(LongFormulaTest, EndsOnItsBudgetAtTheDesignStep) {
  ASSERT_EQ(GetParam().text.size(), FieldLength);
  const testing::FakeWorkClock clock;
  unit.work = clock.Limit(std::chrono::milliseconds(20));
  host.fields[Field::fni] = GetParam().text;
  try {
    DrawCommand(unit, host);
  } catch (const EMathError&) {
    // An overflow is passed on after its message, as the draw command passes
    // every overflow on.
    EXPECT_EQ(Messages().size(), 1U);
    return;
  }
  EXPECT_LE(clock.Readings(), 21);
  ASSERT_EQ(Messages().size(), 1U);
  if (Messages()[0].kind == MessageKind::Warning) {
    EXPECT_EQ(Messages()[0].text.rfind("Построение заняло слишком много времени", 0), 0U)
        << Messages()[0].text;
    EXPECT_LT(unit.PlotX, 10);
  }
  EXPECT_EQ(unit.Plotted, 0);
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(unit.dr.PenColor(), clBlack);
}

TEST_P(LongFormulaTest, EvaluatedAtAStepOfFewPoints) {
  host.fields[Field::fni] = GetParam().text;
  host.fields[Field::xme] = "1";
  host.fields[Field::xmae] = "1";
  host.fields[Field::stepe] = "1";
  try {
    DrawCommand(unit, host);
  } catch (const EOverflow&) {
    // The tower of powers overflows at x = 2 and is passed on, as the draw
    // command passes every overflow on.
    return;
  }
  EXPECT_EQ(unit.PlotX, 2) << "both points worked out";
}

INSTANTIATE_TEST_SUITE_P(FieldLength, LongFormulaTest, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tracelon
