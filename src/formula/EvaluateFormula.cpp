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

// What the reading notes of a group's own text: a function name (its index
// in FormulaFunctions) where it begins, a "^", a "*" or "/".
enum : std::uint8_t { PowerItem = 100, ProductItem = 101 };

struct Item {
  std::uint8_t kind;
  Node node;
};

struct Group {
  Node open;              // its "("
  std::size_t firstItem;  // its items follow those of the enclosing text
};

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
    if (item.kind != PowerItem || !work.Alive(item.node)) continue;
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
    if (item.kind != ProductItem || !work.Alive(item.node)) continue;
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

// The names that begin at text[i].
template <typename Notice>
void NoticeNames(const std::string& text, std::size_t i, Notice notice) {
  for (std::size_t index = 0; index < FormulaFunctions.size(); ++index) {
    const std::string_view name = FormulaFunctions[index].name;
    if (text[i] == name[0] && text.compare(i, name.size(), name) == 0) {
      notice(index);
    }
  }
}

}  // namespace

bool EvaluateFormula(const std::string& text, Extended& output) {
  WorkingText work(text);
  std::vector<Item> items;
  std::vector<Group> groups;  // the open ones, innermost last

  // Evaluates the innermost open group, closed by `close`, and puts its
  // value in its place.
  auto closeGroup = [&](Node close) {
    const Group group = groups.back();
    groups.pop_back();
    Extended value = 0;
    const std::span<const Item> own(items.data() + group.firstItem, items.size() - group.firstItem);
    if (!EvaluateGroupText(work, group.open, close, own, value)) return false;
    items.resize(group.firstItem);
    const Node after = work.Next(close);
    work.Remove(group.open, close);
    work.PutResult(after, value);
    return true;
  };

  const auto size = static_cast<Node>(text.size());
  for (Node i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '(') {
      groups.push_back({i, items.size()});
    } else if (c == ')' && !groups.empty()) {
      if (!closeGroup(i)) return false;
    } else if (c == '^') {
      items.push_back({PowerItem, i});
    } else if (c == '*' || c == '/') {
      items.push_back({ProductItem, i});
    } else if (c >= 'a' && c <= 'z') {
      NoticeNames(text, i, [&](std::size_t index) {
        items.push_back({static_cast<std::uint8_t>(index), i});
      });
    }
  }
  // Groups left open are closed at the end of the text, innermost first.
  while (!groups.empty()) {
    if (!closeGroup(work.InsertCharacter(work.Tail(), ')'))) return false;
  }
  return EvaluateGroupText(work, work.Head(), work.Tail(), items, output);
}

}  // namespace tracelon
