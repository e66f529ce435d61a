// The text a formula is evaluated in while it is rewritten: a linked list of
// characters, so that taking an operation's operands and putting its result
// in their place cost only the characters they touch, wherever they stand.
//
// Nodes 0 ... size-1 are the characters of the original text in order; two
// bounds enclose the whole text, and a parenthesised group is enclosed by its
// "(" and ")" nodes. A result that PutResult writes is one node standing for
// "#", its text and "#" (NumberToText of its value, or whatever text the
// caller gives); it is spelt out into characters only where an operand
// reading ends inside it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formula/FormulaFunctions.h"
#include "numeric/NumericText.h"

namespace tracelon {

class WorkingText {
 public:
  using Node = std::uint32_t;

  // std::length_error for a text beyond MaxLength characters.
  static constexpr std::size_t MaxLength = std::size_t{1} << 26;

  explicit WorkingText(std::string_view text);

  Node Head() const { return head_; }  // the bound before the text: position 0
  Node Tail() const { return tail_; }  // the bound after the text
  Node Next(Node node) const { return nodes_[node].next; }
  Node Prev(Node node) const { return nodes_[node].prev; }
  bool Alive(Node node) const { return nodes_[node].alive; }
  // Whether the original characters first ... first + count - 1 are all still
  // there (and so still stand together).
  bool AllAlive(Node first, std::size_t count) const;
  bool IsResult(Node node) const { return nodes_[node].kind == Kind::Result; }
  // A "#", or a result, which begins and ends with one.
  bool IsMark(Node node) const;
  // The character of a node that is not a result.
  char Character(Node node) const { return nodes_[node].character; }

  // Inserts a character before `at`; returns its node.
  Node InsertCharacter(Node at, char character);
  // Removes the nodes first ... last, which stand in this order.
  void Remove(Node first, Node last);
  void Remove(Node node) { Remove(node, node); }

  // An operand found in the text: what stands between its marks, valid until
  // the text changes or the next operand is found, and what taking it
  // removes.
  struct Operand {
    std::string_view text;
    Node first = 0;  // first ... last are removed
    Node last = 0;
    // A result whose own "#" closed the operand: it is spelt out, keeping
    // its other mark.
    bool splitsResult = false;
    Node result = 0;
    bool keepsOpening = false;
  };

  // The operand right of p, in the text that ends before `end`: the opening
  // mark is taken to be the node after p, the closing mark is the first "#"
  // after that, or the end. False where nothing follows p.
  bool FindRightOperand(Node p, Node end, Operand& operand);
  // The operand left of the operator p, in the text that begins after
  // `begin`: the closing mark is taken to be the node before p, the opening
  // mark is the nearest "#" before that. False where nothing stands before p
  // or no "#" does.
  bool FindLeftOperand(Node p, Node begin, Operand& operand);
  // Removes the operand's opening mark through its closing mark.
  void Take(const Operand& operand);

  // The operand found, read with TryTextToNumber; on success it is taken,
  // otherwise the text is left as it was.
  bool TakeRightOperand(Node p, Node end, Extended& value);
  bool TakeLeftOperand(Node p, Node begin, Extended& value);
  // Inserts "#", NumberToText(value), "#" before `at`; or "#", text, "#".
  void PutResult(Node at, Extended value);
  void PutResult(Node at, std::string_view text);

  // The whole text as characters, results spelt out.
  std::string Text() const;

 private:
  enum class Kind : std::uint8_t { Character, Result, Bound };

  struct NodeData {
    Node prev = 0;
    Node next = 0;
    std::uint32_t textStart = 0;  // of a result, in resultText_
    std::uint8_t textLength = 0;  // of a result
    char character = 0;
    Kind kind = Kind::Character;
    bool alive = true;
  };

  Node NewNode(Kind kind, Node at);
  std::string_view ResultText(Node node) const;
  // Replaces a result by its characters, leaving out its opening or its
  // closing mark.
  void SpellOut(Node node, bool keepOpening, bool keepClosing);

  std::vector<NodeData> nodes_;
  std::string resultText_;  // the texts of all results, one after another
  std::string number_;      // an operand's characters while it is read
  Node head_ = 0;
  Node tail_ = 0;
};

// What the reading of a formula notes of a group's own text: a function name
// (its index in FormulaFunctions) where it begins, a "^", a "*" or "/".
struct TextItem {
  enum : std::uint8_t { Power = 100, Product = 101 };
  std::uint8_t kind;
  WorkingText::Node node;
};

// Reads the text of `work` (made from `text`) once from left to right, as the
// rewriting takes it: notes the items of each group, and evaluates each
// parenthesised group when its ")" is reached, or, for the groups left open,
// at the end of the text, where their ")" is supplied, innermost first:
// close(open, close, items) with the group's "(" and ")" and the items noted
// in it, which then go. open(depth) for each "(", the number of groups it
// stands in. False as soon as open or close returns false.
template <typename Open, typename Close>
bool ReadGroups(const std::string& text, WorkingText& work, std::vector<TextItem>& items, Open open,
                Close close) {
  struct Group {
    WorkingText::Node open;  // its "("
    std::size_t firstItem;   // its items follow those of the enclosing text
  };
  std::vector<Group> groups;  // the open ones, innermost last
  const auto closeGroup = [&](WorkingText::Node at) {
    const Group group = groups.back();
    groups.pop_back();
    const std::span<const TextItem> own(items.data() + group.firstItem,
                                        items.size() - group.firstItem);
    if (!close(group.open, at, own)) return false;
    items.resize(group.firstItem);
    return true;
  };
  const auto size = static_cast<WorkingText::Node>(text.size());
  for (WorkingText::Node i = 0; i < size; ++i) {
    const char c = text[i];
    if (c == '(') {
      if (!open(groups.size())) return false;
      groups.push_back({i, items.size()});
    } else if (c == ')' && !groups.empty()) {
      if (!closeGroup(i)) return false;
    } else if (c == '^') {
      items.push_back({TextItem::Power, i});
    } else if (c == '*' || c == '/') {
      items.push_back({TextItem::Product, i});
    } else if (c >= 'a' && c <= 'z') {
      // The names that begin here.
      for (std::size_t index = 0; index < FormulaFunctions.size(); ++index) {
        const std::string_view name = FormulaFunctions[index].name;
        if (text[i] == name[0] && text.compare(i, name.size(), name) == 0) {
          items.push_back({static_cast<std::uint8_t>(index), i});
        }
      }
    }
  }
  while (!groups.empty()) {
    if (!closeGroup(work.InsertCharacter(work.Tail(), ')'))) return false;
  }
  return true;
}

}  // namespace tracelon
