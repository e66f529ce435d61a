/*
 * Rebuilds a program's straight list of operations as nodes that call their operands through
 * function pointers, then evaluates them for one set of slot values. Build walks the program once
 * and keeps, for each slot, the index of the node that yields it, so an operand's node stands
 * before the node that uses it. Evaluate starts from the terms of the final sum and pulls each
 * value up through Value. A refusal sets one flag in the shared Context and lets the arithmetic
 * run on; the flag is read once, at the end.
 */
#include "formula/fast/CompiledTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/FormulaFunctions.h"
#include "formula/fast/CompiledMaths.h"
#include "formula/fast/DecimalRounding.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

using Node = CompiledTree::Node;
using Context = CompiledTree::Context;

// A value that no text reads as: the program decides.
inline Extended Refused(Context& c) {
  // The flag is not cleared again during the evaluation. The 0 only lets callers carry on without
  // testing each value; Evaluate discards whatever is computed from it.
  c.failed = true;
  return 0;
}

// Declared ahead because Value compares a node's function with these two addresses to recognise a
// leaf.
Extended Constant(const Node& n, Context& c);
Extended Slot(const Node& n, Context& c);

// Leaves are read in place: a call would pass the value through memory.
[[gnu::always_inline]] inline Extended Value(int32_t index, Context& c) {
  const Node& node = c.nodes[index];
  if (node.function == Slot) {
    const Extended v = c.slotValues[node.a];
    return std::isnan(v) ? Refused(c) : v;
  }
  if (node.function == Constant) return std::isnan(node.constant) ? Refused(c) : node.constant;
  // An operation: the call recurses into its operands, and a node that two others refer to is
  // computed again for each.
  return node.function(node, c);
}

Extended Constant(const Node& n, Context& c) {
  if (std::isnan(n.constant)) return Refused(c);
  return n.constant;
}

Extended Slot(const Node& n, Context& c) {
  const Extended v = c.slotValues[n.a];
  if (std::isnan(v)) return Refused(c);
  return v;
}

Extended SinNode(const Node& n, Context& c) { return RoundedSin(Value(n.a, c)); }

Extended CosNode(const Node& n, Context& c) { return RoundedCos(Value(n.a, c)); }

Extended TgNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  const Extended cosine = Cos(v);
  // The quotient is formed only past this test, so a point near pi/2, where the cosine is almost
  // 0, goes back to the program. Only the quotient is rounded to 15 digits, not the sine and
  // cosine that enter it.
  if (std::fabs(cosine) < NearZero) return Refused(c);
  return RoundTo15Digits(Divide(Sin(v), cosine));
}

Extended CtgNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  const Extended sine = Sin(v);
  if (std::fabs(sine) < NearZero) return Refused(c);
  return RoundTo15Digits(Divide(Cos(v), sine));
}

Extended ArcSinNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  // Exactly 1 and -1 pass; 1.5 lies outside the arcsine's domain and is refused.
  if (std::fabs(v) > 1) return Refused(c);
  return RoundTo15Digits(ArcSin(v));
}

Extended ArcCosNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  if (std::fabs(v) > 1) return Refused(c);
  return RoundTo15Digits(ArcCos(v));
}

Extended ArcTgNode(const Node& n, Context& c) { return RoundTo15Digits(ArcTan(Value(n.a, c))); }

Extended AbsNode(const Node& n, Context& c) { return RoundTo15Digits(std::fabs(Value(n.a, c))); }

// Chosen by FunctionOf when op.round is false.
Extended KeptAbsNode(const Node& n, Context& c) { return Kept(std::fabs(Value(n.a, c))); }

Extended LnNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  // Written as a negation so that a NaN, for which >= is false, is refused along with values below
  // NearZero.
  if (!(v >= NearZero)) return Refused(c);
  return RoundedLn(v);
}

Extended LgNode(const Node& n, Context& c) {
  const Extended v = Value(n.a, c);
  if (!(v > 0)) return Refused(c);  // lg of 0 raises: the program decides
  return RoundTo15Digits(DecimalLog(v));
}

Extended ExpNode(const Node& n, Context& c) { return RoundedExp(Value(n.a, c)); }

Extended PowerNode(const Node& n, Context& c) {
  const Extended base = Value(n.a, c);
  const Extended exponent = Value(n.b, c);
  // Whether a power fails depends on the pair, so both operands are computed first. Either may be
  // the 0 of a refusal, but the flag is then already set.
  if (PowerFails(base, exponent)) return Refused(c);
  return RoundedPower(base, exponent);
}

Extended MultiplyNode(const Node& n, Context& c) {
  const Extended left = Value(n.a, c);
  const Extended right = Value(n.b, c);
  return RoundTo15Digits(CheckedProduct(left, right));
}

Extended DivideNode(const Node& n, Context& c) {
  const Extended left = Value(n.a, c);
  const Extended right = Value(n.b, c);
  if (QuotientFails(right)) return Refused(c);
  return RoundTo15Digits(CheckedQuotient(left, right));
}

// 0 plus or minus each term in turn. The first term is taken before the sum
// exists, so that no value waits in memory while it is computed.
[[gnu::always_inline]] inline Extended SumOf(const CompiledTree::Term* term, int32_t count,
                                             Context& c) {
  // Returns before term is read, since an empty list may have no array behind it.
  if (count == 0) return 0;
  const Extended first = Value(term->node, c);
  // With the terms -2 and +5 this gives 0 - 2 = -2, and the loop then gives -2 + 5 = 3.
  Extended sum = term->minus ? CheckedDifference(0, first) : CheckedSum(0, first);
  for (int32_t i = 1; i < count; ++i) {
    ++term;
    const Extended v = Value(term->node, c);
    sum = term->minus ? CheckedDifference(sum, v) : CheckedSum(sum, v);
  }
  return sum;
}

// A group's terms lie side by side in the shared array: firstTerm 3 and termCount 2 mean entries 3
// and 4.
inline Extended SumOf(const Node& n, Context& c) {
  return SumOf(c.terms + n.firstTerm, n.termCount, c);
}

Extended SumNode(const Node& n, Context& c) { return RoundTo15Digits(SumOf(n, c)); }

Extended KeptSumNode(const Node& n, Context& c) { return Kept(SumOf(n, c)); }

// The round flag is consulted for Abs and SumEnd alone; the other functions round whatever it
// says. The codes that yield nullptr are those WalkProgram handles itself, so Build does not make
// nodes of them.
CompiledTree::Function FunctionOf(const CompiledOp& op) {
  switch (op.code) {
    case CompiledOpCode::Sin:
      return SinNode;
    case CompiledOpCode::Cos:
      return CosNode;
    case CompiledOpCode::Tg:
      return TgNode;
    case CompiledOpCode::Ctg:
      return CtgNode;
    case CompiledOpCode::ArcSin:
      return ArcSinNode;
    case CompiledOpCode::ArcCos:
      return ArcCosNode;
    case CompiledOpCode::ArcTg:
      return ArcTgNode;
    case CompiledOpCode::Abs:
      return op.round ? AbsNode : KeptAbsNode;
    case CompiledOpCode::Ln:
      return LnNode;
    case CompiledOpCode::Lg:
      return LgNode;
    case CompiledOpCode::Exp:
      return ExpNode;
    case CompiledOpCode::Power:
      return PowerNode;
    case CompiledOpCode::Multiply:
      return MultiplyNode;
    case CompiledOpCode::Divide:
      return DivideNode;
    case CompiledOpCode::SumEnd:
      return op.round ? SumNode : KeptSumNode;
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<CompiledTree> CompiledTree::Build(const CompiledProgram& program) {
  CompiledTree tree;
  const std::size_t slotCount = program.initialSlots.size();
  // -1 marks a slot that has no node yet. Nodes refer to one another by index because nodes_ may
  // move its storage as it grows.
  std::vector<int32_t> nodeOfSlot(slotCount, -1);
  std::vector<int32_t> depth;  // per node: the calls its evaluation nests
  auto deepest = [&](const std::vector<Term>& terms) {
    int32_t most = 0;
    for (const Term& term : terms) most = std::max(most, depth[term.node]);
    return most;
  };
  auto nodeOf = [&](int32_t slot) {
    if (nodeOfSlot[slot] < 0) {
      // A leaf: x, a pattern, or a constant.
      Node leaf;
      const Extended initial = program.initialSlots[slot];
      // A NaN is no value to keep in the node, so such a leaf reads slotValues at evaluation. Its
      // a is then a slot number, not a node index.
      if (slot == CompiledProgram::VariableSlot || std::isnan(initial)) {
        leaf.function = Slot;
        leaf.a = slot;
      } else {
        leaf.function = Constant;
        leaf.constant = initial;
      }
      tree.nodes_.push_back(leaf);
      depth.push_back(0);
      nodeOfSlot[slot] = static_cast<int32_t>(tree.nodes_.size() - 1);
    }
    return nodeOfSlot[slot];
  };
  auto termsOf = [&](const std::vector<CompiledTerm>& terms) {
    std::vector<Term> nodes;
    for (const CompiledTerm& term : terms) nodes.push_back({nodeOf(term.slot), term.minus});
    return nodes;
  };
  // A node for the operation, where its evaluation nests no deeper than the
  // tree takes: a chain of thousands of operations (x*x*...*x) would nest as
  // many calls, and the program, which runs in a loop, evaluates such
  // formulas.
  auto add = [&](Node node, int32_t nodeDepth, int32_t result) {
    // In x*x*x the leaf x has depth 0, the first product 1 and the second 2. Depth 1000 is still
    // taken, 1001 is not; false stops WalkProgram, and Build returns nothing.
    if (nodeDepth > MaxTreeDepth) return false;
    tree.nodes_.push_back(node);
    depth.push_back(nodeDepth);
    // From here on the slot stands for this operation, so operands are looked up before add is
    // called.
    nodeOfSlot[result] = static_cast<int32_t>(tree.nodes_.size() - 1);
    return true;
  };
  const auto sum = [&](const CompiledOp& op, const std::vector<CompiledTerm>& terms) {
    const std::vector<Term> nodes = termsOf(terms);
    Node node;
    node.function = FunctionOf(op);
    // Read before the insert below, so that it is the index of the group's first term.
    node.firstTerm = static_cast<int32_t>(tree.terms_.size());
    node.termCount = static_cast<int32_t>(nodes.size());
    tree.terms_.insert(tree.terms_.end(), nodes.begin(), nodes.end());
    return add(node, deepest(nodes) + 1, op.result);
  };
  const auto operation = [&](const CompiledOp& op) {
    Node node;
    node.function = FunctionOf(op);
    node.a = nodeOf(op.a);
    int32_t nodeDepth = depth[node.a] + 1;
    // For a function op.b names no operand, and looking it up could add a leaf that nothing uses.
    if (IsBinary(op.code)) {
      node.b = nodeOf(op.b);
      nodeDepth = std::max(nodeDepth, depth[node.b] + 1);
    }
    return add(node, nodeDepth, op.result);
  };
  const auto output = [&](const std::vector<CompiledTerm>& terms) {
    // The final sum gets no node: its terms are kept apart from terms_, and Evaluate adds them
    // without rounding the result to 15 digits.
    tree.outputTerms_ = termsOf(terms);
    return deepest(tree.outputTerms_) <= MaxTreeDepth;
  };
  const auto anyTerm = [](int32_t&) { return true; };
  if (!WalkProgram(program, anyTerm, sum, operation, output)) return std::nullopt;
  return tree;
}

bool CompiledTree::Evaluate(const Extended* slotValues, Extended& output) const {
  // What changes during an evaluation is held in this local, so the tree itself is only read.
  Context c{nodes_.data(), terms_.data(), slotValues, false};
  const Extended sum = SumOf(outputTerms_.data(), static_cast<int32_t>(outputTerms_.size()), c);
  // All terms have been computed by now, even if the first was refused. The output is assigned
  // only past this test, which keeps it untouched on false.
  if (c.failed) return false;
  output = sum;
  return true;
}

}  // namespace tracelon
