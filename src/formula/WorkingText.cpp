/*
 * Keeps a formula's text as a doubly linked list inside one vector, so that a stretch can be cut
 * out or a number put in without moving the rest. A computed number is a single node standing for
 * its digits and both "#" marks, with the digits held in a shared string. Reducing an operator
 * takes the marked numbers beside it off the list and puts the new one in. Nodes are named by
 * index and are never erased from the vector, so an index stays valid after its node is unlinked.
 */
#include "formula/WorkingText.h"

#include <algorithm>
#include <stdexcept>

namespace tracelon {

WorkingText::WorkingText(std::string_view text) {
  if (text.size() > MaxLength) throw std::length_error("formula text too long");
  const auto size = static_cast<Node>(text.size());
  nodes_.reserve(text.size() + text.size() / 2 + 16);
  // The characters take indices 0 to size - 1 and the two bounds follow: "ab" gives a = 0, b = 1,
  // head 2, tail 3.
  nodes_.resize(text.size() + 2);
  head_ = size;
  tail_ = size + 1;
  for (Node i = 0; i < size; ++i) {
    NodeData& node = nodes_[i];
    node.prev = i == 0 ? head_ : i - 1;
    node.next = i + 1 == size ? tail_ : i + 1;
    node.character = text[i];
  }
  nodes_[head_].kind = Kind::Bound;
  nodes_[head_].next = size == 0 ? tail_ : 0;
  nodes_[head_].prev = head_;
  nodes_[tail_].kind = Kind::Bound;
  nodes_[tail_].prev = size == 0 ? head_ : size - 1;
  nodes_[tail_].next = tail_;
}

// Goes by index, not by link, so it suits only the characters of the original text, whose indices
// follow their order. True means that none was removed, not that nothing was inserted between
// them.
bool WorkingText::AllAlive(Node first, std::size_t count) const {
  for (std::size_t i = 0; i < count; ++i) {
    if (!nodes_[first + i].alive) return false;
  }
  return true;
}

// A result counts as a mark because its text begins and ends with "#".
bool WorkingText::IsMark(Node node) const {
  const NodeData& data = nodes_[node];
  return data.kind == Kind::Result || (data.kind == Kind::Character && data.character == '#');
}

// Links the new node in just before `at`. The neighbour is held by index because push_back may
// move the nodes.
WorkingText::Node WorkingText::NewNode(Kind kind, Node at) {
  if (nodes_.size() >= std::size_t{0xFFFFFFF0}) throw std::length_error("formula text too long");
  const auto node = static_cast<Node>(nodes_.size());
  const Node before = nodes_[at].prev;
  NodeData data;
  data.kind = kind;
  data.prev = before;
  data.next = at;
  nodes_.push_back(data);
  nodes_[before].next = node;
  nodes_[at].prev = node;
  return node;
}

WorkingText::Node WorkingText::InsertCharacter(Node at, char character) {
  const Node node = NewNode(Kind::Character, at);
  nodes_[node].character = character;
  return node;
}

// `last` must be reachable from `first` by next links: the tail links to itself, so the walk would
// not end otherwise.
void WorkingText::Remove(Node first, Node last) {
  const Node before = nodes_[first].prev;
  const Node after = nodes_[last].next;
  for (Node node = first;; node = nodes_[node].next) {
    nodes_[node].alive = false;
    if (node == last) break;
  }
  nodes_[before].next = after;
  nodes_[after].prev = before;
}

std::string_view WorkingText::ResultText(Node node) const {
  const NodeData& data = nodes_[node];
  return std::string_view(resultText_).substr(data.textStart, data.textLength);
}

// Only the text is kept, so a later operation reads the number as NumberToText wrote it.
void WorkingText::PutResult(Node at, Extended value) { PutResult(at, NumberToText(value)); }

void WorkingText::PutResult(Node at, std::string_view text) {
  // The length is stored in eight bits.
  if (text.size() > 255) throw std::length_error("number text too long");
  const Node node = NewNode(Kind::Result, at);
  nodes_[node].textStart = static_cast<std::uint32_t>(resultText_.size());
  nodes_[node].textLength = static_cast<std::uint8_t>(text.size());
  resultText_ += text;
}

void WorkingText::SpellOut(Node node, bool keepOpening, bool keepClosing) {
  const Node at = nodes_[node].next;
  const std::string text(ResultText(node));
  Remove(node);
  if (keepOpening) InsertCharacter(at, '#');
  for (char character : text) InsertCharacter(at, character);
  if (keepClosing) InsertCharacter(at, '#');
}

// The node after p is taken as the opening mark without a look at its character. The operand's
// text is a view into number_ or resultText_, so it must be read before either changes.
bool WorkingText::FindRightOperand(Node p, Node end, Operand& operand) {
  const Node opening = nodes_[p].next;
  if (opening == end) return false;
  operand = Operand{};
  operand.first = opening;
  if (IsResult(opening)) {
    // The opening mark is the result's own: its text is the operand.
    operand.text = ResultText(opening);
    operand.last = opening;
    return true;
  }
  number_.clear();
  Node closing = nodes_[opening].next;
  while (closing != end && !IsMark(closing)) {
    number_ += nodes_[closing].character;
    closing = nodes_[closing].next;
  }
  operand.text = number_;
  // A number that runs up to `end` without a closing mark is still accepted; FindLeftOperand
  // refuses the mirrored case.
  if (closing == end) {
    operand.last = nodes_[end].prev;
  } else if (IsResult(closing)) {
    // The closing mark is a result's opening "#": the rest of it stays.
    operand.last = nodes_[closing].prev;
    operand.splitsResult = true;
    operand.result = closing;
    operand.keepsOpening = false;
  } else {
    operand.last = closing;
  }
  return true;
}

bool WorkingText::FindLeftOperand(Node p, Node begin, Operand& operand) {
  const Node closing = nodes_[p].prev;
  if (closing == begin) return false;
  operand = Operand{};
  operand.last = closing;
  if (IsResult(closing)) {
    operand.text = ResultText(closing);
    operand.first = closing;
    return true;
  }
  number_.clear();
  Node opening = nodes_[closing].prev;
  while (opening != begin && !IsMark(opening)) {
    number_ += nodes_[opening].character;
    opening = nodes_[opening].prev;
  }
  if (opening == begin) return false;
  // The walk went leftwards, so "2,5" was gathered as "5,2".
  std::reverse(number_.begin(), number_.end());
  operand.text = number_;
  if (IsResult(opening)) {
    // The opening mark is a result's closing "#": the rest of it stays.
    operand.first = nodes_[opening].next;
    operand.splitsResult = true;
    operand.result = opening;
    operand.keepsOpening = true;
  } else {
    operand.first = opening;
  }
  return true;
}

// When the operand shares a mark with a result, that result is turned back into characters less
// the shared mark. Right of p, "#2#7#" with 7 a result loses "#2#" and leaves "7#"; left of p,
// "#7#2#" leaves "#7".
void WorkingText::Take(const Operand& operand) {
  Remove(operand.first, operand.last);
  if (operand.splitsResult) {
    SpellOut(operand.result, operand.keepsOpening, !operand.keepsOpening);
  }
}

bool WorkingText::TakeRightOperand(Node p, Node end, Extended& value) {
  Operand operand;
  // The number is read before anything is unlinked, so a failure leaves the list as it was.
  if (!FindRightOperand(p, end, operand) || !TryTextToNumber(operand.text, value)) return false;
  Take(operand);
  return true;
}

bool WorkingText::TakeLeftOperand(Node p, Node begin, Extended& value) {
  Operand operand;
  if (!FindLeftOperand(p, begin, operand) || !TryTextToNumber(operand.text, value)) return false;
  Take(operand);
  return true;
}

std::string WorkingText::Text() const {
  std::string text;
  for (Node node = nodes_[head_].next; node != tail_; node = nodes_[node].next) {
    if (IsResult(node)) {
      text += '#';
      text += ResultText(node);
      text += '#';
    } else {
      text += nodes_[node].character;
    }
  }
  return text;
}

}  // namespace tracelon
