// The operations of a compiled program as a tree, for the points where every
// operation succeeds. Values pass between the operations as function
// results rather than through memory, and the maths may take shortcuts that
// provably round to the same 15 digits. The order of the operations is the
// tree's own, not the rewriting's: where anything fails or raises, the tree
// gives up and the caller runs the program in the rewriting's order, which
// decides what fails first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "formula/fast/CompiledProgram.h"
#include "numeric/NumericText.h"

namespace tracelon {

class CompiledTree {
 public:
  // Nothing for a program that fails for every x, or whose operations nest
  // deeper than MaxTreeDepth.
  static constexpr int32_t MaxTreeDepth = 1000;
  static std::optional<CompiledTree> Build(const CompiledProgram& program);

  // True, with the output, when every operation succeeded; false (output
  // untouched) when the program must decide. Math failures may leave it too.
  // `slotValues` holds x and the patterns' values as the program's slots do.
  bool Evaluate(const Extended* slotValues, Extended& output) const;

  struct Node;
  struct Context;
  using Function = Extended (*)(const Node&, Context&);

  struct Node {
    Function function = nullptr;
    int32_t a = 0;  // operand nodes, or a slot for a leaf
    int32_t b = 0;
    int32_t firstTerm = 0;  // a sum's terms
    int32_t termCount = 0;
    Extended constant = 0;
  };

  struct Term {
    int32_t node = 0;
    bool minus = false;
  };

  struct Context {
    const Node* nodes;
    const Term* terms;
    const Extended* slotValues;
    bool failed;
  };

 private:
  std::vector<Node> nodes_;
  std::vector<Term> terms_;
  std::vector<Term> outputTerms_;
};

}  // namespace tracelon
