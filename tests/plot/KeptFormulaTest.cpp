// A formula kept prepared between commands: the same text and separator give
// the formula and copies kept, another text or separator a new preparation;
// a text the preparation refuses keeps nothing.
#include "plot/KeptFormula.h"

#include <gtest/gtest.h>

#include "SeparatorScope.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

TEST(KeptFormulaTest, PreparesAgainOnlyForAnotherTextOrSeparator) {
  SeparatorScope comma(',');
  KeptFormula kept;
  CompiledFormula& first = kept.Prepare("x*1,5");
  EXPECT_EQ(first.PreparedText(), "#x#*#1,5#");
  std::vector<CompiledFormula>& copies = kept.Copies(3);
  ASSERT_EQ(copies.size(), 3U);
  const CompiledFormula* firstCopy = &copies[0];
  // The same text: nothing prepared or copied anew.
  EXPECT_EQ(&kept.Prepare("x*1,5"), &first);
  EXPECT_EQ(&kept.Copies(2)[0], firstCopy);
  EXPECT_EQ(kept.Copies(4).size(), 4U);
  // Each copy evaluates as the formula.
  Extended value = 0;
  ASSERT_TRUE(kept.Copies(4)[3].Evaluate(2, value));
  EXPECT_EQ(value, 3);

  EXPECT_EQ(kept.Prepare("x*2,5").PreparedText(), "#x#*#2,5#");
  {
    SeparatorScope point('.');
    EXPECT_EQ(kept.Prepare("x*2,5").PreparedText(), "#x#*#2.5#");
    ASSERT_TRUE(kept.Copies(1)[0].Evaluate(2, value));
    EXPECT_EQ(value, 5);
  }
  EXPECT_EQ(kept.Prepare("x*2,5").PreparedText(), "#x#*#2,5#");
}

TEST(KeptFormulaTest, ARefusedTextKeepsNothing) {
  KeptFormula kept;
  kept.Prepare("x");
  EXPECT_THROW(kept.Prepare("   "), EAccessViolation);
  EXPECT_TRUE(kept.Copies(2).empty());
  EXPECT_EQ(kept.Prepare("x").PreparedText(), "#x#");
}

}  // namespace
}  // namespace tracelon
