// Formulas as long as a formula field holds (32767 characters) in every shape
// that makes the evaluation of a point costly: at the design step the draw
// command refuses them with a warning before it evaluates a point, instead of
// keeping the user waiting for minutes. At a step that leaves few points the
// same formulas are plotted.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PlotPictures.h"
#include "platform/Failures.h"
#include "platform/RecordingMessageSink.h"
#include "tracel_unit/CommandLineHost.h"
#include "tracel_unit/FieldOptions.h"
#include "tracel_unit/PlotUnit.h"

namespace tracelon {
namespace {

using testing::CountColour;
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
    SetDecimalSeparator(',');
    DrawAxes(unit, -10, -5, 10, 5);
  }

  const std::vector<Message>& Messages() const { return sink.Messages(); }

  PlotUnit unit;
  FieldOptions fields;
  RecordingMessageSink sink;
  CommandLineHost host{fields, sink};
};

TEST_P(LongFormulaTest, RefusedAtTheDesignStepBeforeAnyPoint) {
  ASSERT_EQ(GetParam().text.size(), FieldLength);
  fields.SetText(Field::fni, GetParam().text);
  DrawCommand(unit, host);
  EXPECT_EQ(Messages(), std::vector<Message>{
                            RecordingMessageSink::Box(MessageKind::Warning, CurveRefusedText)});
  EXPECT_EQ(unit.Plotted, 0);
  EXPECT_FALSE(host.WaitShown());
  EXPECT_EQ(CountColour(unit.dr, clRed), 0);
  EXPECT_EQ(unit.dr.PenColor(), clBlack);
}

TEST_P(LongFormulaTest, RefusedAsSecondFormulaAfterTheFirstIsDrawn) {
  fields.SetText(Field::fni, "x");
  fields.SetText(Field::fni1, GetParam().text);
  DrawCommand(unit, host);
  EXPECT_EQ(Messages(), std::vector<Message>{
                            RecordingMessageSink::Box(MessageKind::Warning, CurveRefusedText)});
  EXPECT_EQ(unit.Plotted, 0);
  EXPECT_GT(CountColour(unit.dr, clRed), 0);
  EXPECT_EQ(CountColour(unit.dr, clBlue), 0);
}

TEST_P(LongFormulaTest, EvaluatedAtAStepOfFewPoints) {
  fields.SetText(Field::fni, GetParam().text);
  fields.SetText(Field::xme, "1");
  fields.SetText(Field::xmae, "1");
  fields.SetText(Field::stepe, "1");
  try {
    DrawCommand(unit, host);
  } catch (const EOverflow&) {
    // The tower of powers overflows at x = 2 and is passed on, as the draw
    // command passes every overflow on.
  }
  for (const Message& message : Messages()) EXPECT_NE(message.text, CurveRefusedText);
}

INSTANTIATE_TEST_SUITE_P(FieldLength, LongFormulaTest, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

// A formula of a few hundred characters at a step the step guard lets through
// is refused too, when its points would keep the user waiting.
TEST(LongCurveTest, ShortFormulaAtTheFinestStepIsRefusedWhenItsPointsCostTooMuch) {
  SetDecimalSeparator(',');
  PlotUnit unit;
  DrawAxes(unit, -10, -5, 10, 5);
  FieldOptions fields;
  RecordingMessageSink sink;
  CommandLineHost host{fields, sink};
  std::string formula;
  for (int i = 0; i < 16; ++i) formula += "sin(x)+cos(x)*x^2-|x|/3+";
  fields.SetText(Field::fni, formula + "x");
  fields.SetText(Field::stepe, "0,000004");  // five million points
  DrawCommand(unit, host);
  EXPECT_EQ(sink.Messages(), std::vector<Message>{RecordingMessageSink::Box(MessageKind::Warning,
                                                                            CurveRefusedText)});
}

}  // namespace
}  // namespace tracelon
