// Evaluation by rewriting. The text is read once from left to right; each
// parenthesised group is evaluated when its ")" is reached (or, for a group
// left open, at the end of the text, where its ")" is supplied), exactly in
// the order in which evaluating the first group's contents by a call of its
// own, then the next group's, would take them. A group's contents, and at
// last the whole text, go through the passes of functions, powers, products
// and quotients, and the final sum. Each pass visits the names and operators
// that the reading noted for the group, in the order the rewriting would
// find them, so no pass searches the text again from its start.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "formula/Formula.h"
#include "formula/FormulaFunctions.h"
#include "formula/WorkingText.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

using Node = WorkingText::Node;

using Item = TextItem;

// The passes of EvaluateFormula after the groups, on the text between begin
// and end. The output is written only by the final sum.
bool EvaluateGroupText(WorkingText& work, Node begin, Node end, std::span<const Item> items,
                       Extended& output) {
  // Function names: the last name in search order that occurs at all goes
  // first, at its first occurrence. Applying a name never makes a new one
  // occur, so the names go by in search order from the last, and each name's
  // occurrences from the left, skipping those that lost a letter.
  for (std::size_t index = FormulaFunctions.size(); index-- > 0;) {
    const std::size_t length = FormulaFunctions[index].name.size();
    for (const Item& item : items) {
      if (item.kind != index || !work.AllAlive(item.node, length)) continue;
      const Node last = item.node + static_cast<Node>(length) - 1;
      Extended argument = 0;
      if (!work.TakeRightOperand(last, end, argument)) return false;
      const Node after = work.Next(last);
      work.Remove(item.node, last);
      Extended result = 0;
      if (!ApplyFormulaFunction(FormulaFunctions[index].function, argument, result)) return false;
      work.PutResult(after, result);
    }
  }

  // Powers, from the left.
  for (const Item& item : items) {
    if (item.kind != Item::Power || !work.Alive(item.node)) continue;
    Extended exponent = 0;
    Extended base = 0;
    if (!work.TakeRightOperand(item.node, end, exponent)) return false;
    if (!work.TakeLeftOperand(item.node, begin, base)) return false;
    if (PowerFails(base, exponent)) return false;
    const Node after = work.Next(item.node);
    work.Remove(item.node);
    work.PutResult(after, PowerOf(base, exponent));
  }

  // Products and quotients, from the left.
  for (const Item& item : items) {
    if (item.kind != Item::Product || !work.Alive(item.node)) continue;
    Extended right = 0;
    Extended left = 0;
    if (!work.TakeRightOperand(item.node, end, right)) return false;
    if (!work.TakeLeftOperand(item.node, begin, left)) return false;
    Extended result = 0;
    if (work.Character(item.node) == '*') {
      result = Multiply(left, right);
    } else {
      if (QuotientFails(right)) return false;
      result = Divide(left, right);
    }
    const Node after = work.Next(item.node);
    work.Remove(item.node);
    work.PutResult(after, result);
  }

  // The final sum: signs before each marked number, the numbers added up.
  output = 0;
  for (;;) {
    bool minus = false;
    for (Node first = work.Next(begin); first != end && !work.IsMark(first);
         first = work.Next(begin)) {
      const char sign = work.Character(first);
      if (sign == '-') {
        minus = !minus;
      } else if (sign != '+') {
        return false;
      }
      work.Remove(first);
    }
    Extended term = 0;
    if (!work.TakeRightOperand(begin, end, term)) return false;
    output = minus ? Subtract(output, term) : Add(output, term);
    if (work.Next(begin) == end) return true;
  }
}

}  // namespace

bool EvaluateFormula(const std::string& text, Extended& output) {
  WorkingText work(text);
  std::vector<Item> items;
  // Each group evaluated at its ")", its value put in its place.
  const auto closeGroup = [&](Node open, Node close, std::span<const Item> own) {
    Extended value = 0;
    if (!EvaluateGroupText(work, open, close, own, value)) return false;
    const Node after = work.Next(close);
    work.Remove(open, close);
    work.PutResult(after, value);
    return true;
  };
  if (!ReadGroups(
          text, work, items, [](std::size_t) { return true; }, closeGroup))
    return false;
  return EvaluateGroupText(work, work.Head(), work.Tail(), items, output);
}

}  // namespace tracelon
