#include "formula/WorkingText.h"

#include <gtest/gtest.h>

#include <string>

#include "SeparatorSetting.h"

namespace tracelon {
namespace {

using Node = WorkingText::Node;

// Position k of the text (from 1) is node k - 1; position 0 is the head.
Node AtPosition(const WorkingText& work, int position) {
  return position == 0 ? work.Head() : static_cast<Node>(position - 1);
}

struct OperandCase {
  const char* text;
  char side;     // 'R': TakeRightOperand, 'L': TakeLeftOperand
  int position;  // p, from 1
  bool read;
  Extended value;
  const char* after;  // the text afterwards
};

const OperandCase OperandCases[] = {
    {"sin#0,5#", 'R', 3, true, 0.5L, "sin"},
    {"#2#^#3#+#1#", 'R', 4, true, 3, "#2#^+#1#"},
    {"#2#^x3#", 'R', 4, true, 3, "#2#^"},  // the opening mark is not checked
    {"#2#^#3", 'R', 4, true, 3, "#2#^"},   // the end closes the operand
    {"#1E5#", 'R', 0, true, 1e5L, ""},
    {"#2#^", 'R', 4, false, 0, "#2#^"},
    {"#2#^##", 'R', 4, false, 0, "#2#^##"},
    {"#2#^#1,2,3#", 'R', 4, false, 0, "#2#^#1,2,3#"},
    {"#2#^#3#", 'L', 4, true, 2, "^#3#"},
    {"#12*", 'L', 4, true, 1, "*"},  // the closing mark is not checked
    {"#1#+#2#*#3#", 'L', 8, true, 2, "#1#+*#3#"},
    {"2#^", 'L', 3, false, 0, "2#^"},  // no "#" before the operand
    {"#a#*", 'L', 4, false, 0, "#a#*"},
    {"*", 'L', 1, false, 0, "*"},
};

TEST(WorkingTextTest, OperandsAreReadBetweenTheirMarks) {
  SeparatorScope scope(',');
  for (const OperandCase& example : OperandCases) {
    WorkingText work(example.text);
    Extended value = 0;
    const Node p = AtPosition(work, example.position);
    const bool read = example.side == 'R' ? work.TakeRightOperand(p, work.Tail(), value)
                                          : work.TakeLeftOperand(p, work.Head(), value);
    EXPECT_EQ(read, example.read) << example.text;
    if (read) {
      EXPECT_EQ(value, example.value) << example.text;
    }
    EXPECT_EQ(work.Text(), example.after) << example.text;
  }
}

TEST(WorkingTextTest, PutResultWritesTheNumberTextBetweenMarks) {
  SeparatorScope scope(',');
  WorkingText work("ab");
  work.PutResult(1, 2.5L);
  work.PutResult(work.Tail(), 1e-5L);
  work.PutResult(0, -0.5L);
  EXPECT_EQ(work.Text(), "#-0,5#a#2,5#b#1E-5#");
  Extended value = 0;
  ASSERT_TRUE(work.TakeRightOperand(0, work.Tail(), value));
  EXPECT_EQ(value, 2.5L);
  EXPECT_EQ(work.Text(), "#-0,5#ab#1E-5#");
}

TEST(WorkingTextTest, AReadingThatEndsInsideAResultLeavesTheRestOfIt) {
  SeparatorScope scope(',');
  // The right operand of "*" ends at the opening mark of the result 4.
  WorkingText right("*x3");
  right.PutResult(right.Tail(), 4);
  Extended value = 0;
  ASSERT_TRUE(right.TakeRightOperand(0, right.Tail(), value));  // at the "*"
  EXPECT_EQ(value, 3);
  EXPECT_EQ(right.Text(), "*4#");
  // The left operand of "*" begins at the closing mark of the result 4.
  WorkingText left("5#*");
  left.PutResult(0, 4);
  ASSERT_TRUE(left.TakeLeftOperand(2, left.Head(), value));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(left.Text(), "#4*");
}

TEST(WorkingTextTest, TheEndOfAGroupClosesAnOperand) {
  SeparatorScope scope(',');
  // In the group "(#3)" the operand ends with the group's text, before ")".
  WorkingText work("(#3)+1");
  Extended value = 0;
  ASSERT_TRUE(work.TakeRightOperand(0, 3, value));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(work.Text(), "()+1");
}

}  // namespace
}  // namespace tracelon
