#include "formula/FormulaDerivative.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/FormulaFunctions.h"
#include "formula/fast/CompiledProgram.h"
#include "formula/fast/DecimalRounding.h"

namespace tracelon {

namespace {

// The expression the engine's reading forms, as an immutable tree whose
// subtrees may be shared (a derivative repeats its operands).
struct Node;
using NodePtr = std::shared_ptr<const Node>;

enum class Kind { Constant, Variable, Pattern, Function, Power, Product, Quotient, Sum };

struct Term {
  NodePtr node;
  bool minus = false;
};

struct Node {
  Kind kind = Kind::Constant;
  Extended value = 0;  // Constant
  std::string text;    // Pattern: the marked number's text, "x" in it
  FormulaFunction function = FormulaFunction::Sin;
  NodePtr a;  // Function's argument; Power's base; left operand
  NodePtr b;  // Power's exponent; right operand
  std::vector<Term> terms;
  bool variable = false;  // depends on x
  bool read = false;      // read from the formula: its groups are kept as they are
  bool group = false;     // a sum in parentheses, whose value is written back rounded
  int depth = 1;
};

// Trees deeper than this are not differentiated: the recursion over them
// stays well within the stack.
constexpr int MaxDepth = 1000;

struct NoDerivative {
  std::string failure;
};

NodePtr Make(Node node) {
  int depth = 0;
  for (const NodePtr& child : {node.a, node.b}) {
    if (child) {
      depth = std::max(depth, child->depth);
      node.variable = node.variable || child->variable;
    }
  }
  for (const Term& term : node.terms) {
    depth = std::max(depth, term.node->depth);
    node.variable = node.variable || term.node->variable;
  }
  node.depth = depth + 1;
  if (node.depth > MaxDepth) throw NoDerivative{"формула слишком сложна для производной"};
  return std::make_shared<const Node>(std::move(node));
}

NodePtr Constant(Extended value) {
  Node node;
  node.kind = Kind::Constant;
  node.value = value;
  return Make(std::move(node));
}

bool IsConstant(const NodePtr& node, Extended value) {
  return node->kind == Kind::Constant && node->value == value;
}

// The value as the engine writes back a result it computed.
Extended Rounded(Extended value) {
  const Extended rounded = RoundTo15Digits(value);
  if (std::isnan(rounded)) throw NoDerivative{"константа производной выходит за пределы чисел"};
  return rounded;
}

// A term of a sum with the sign of a negative constant taken out.
bool IsNegation(const NodePtr& node) {
  return node->kind == Kind::Sum && node->terms.size() == 1 && node->terms[0].minus;
}

NodePtr Negate(const NodePtr& node);

// The sum of the terms, the derivative's own: nested sums of the derivative
// joined, zeros left out, constants added up into one term where the first
// of them stood.
NodePtr SumOf(const std::vector<Term>& given) {
  std::vector<Term> terms;
  std::optional<std::size_t> constantAt;
  Extended constant = 0;
  int constants = 0;
  NodePtr single;  // the one constant term, kept as it is
  const auto add = [&](const NodePtr& node, bool minus, auto& self) -> void {
    if (node->kind == Kind::Constant) {
      if (node->value == 0) return;
      if (!constantAt) constantAt = terms.size();
      constant = constants == 0 ? (minus ? -node->value : node->value)
                                : Rounded(minus ? constant - node->value : constant + node->value);
      single = constants == 0 ? node : nullptr;
      ++constants;
      return;
    }
    if (node->kind == Kind::Sum && !node->read) {
      for (const Term& inner : node->terms) self(inner.node, minus != inner.minus, self);
      return;
    }
    terms.push_back({node, minus});
  };
  for (const Term& term : given) add(term.node, term.minus, add);
  if (constantAt && constant != 0) {
    const NodePtr node = single ? single : Constant(std::fabs(constant));
    terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(*constantAt),
                 {node, (constant < 0) != (node->value < 0)});
  }
  if (terms.empty()) return Constant(0);
  if (terms.size() == 1 && !terms[0].minus) return terms[0].node;
  if (terms.size() == 1 && terms[0].node->kind == Kind::Constant) {
    return Constant(-terms[0].node->value);
  }
  Node node;
  node.kind = Kind::Sum;
  node.terms = std::move(terms);
  return Make(std::move(node));
}

NodePtr Negate(const NodePtr& node) { return SumOf({{node, true}}); }

NodePtr Function(FormulaFunction function, const NodePtr& argument) {
  Node node;
  node.kind = Kind::Function;
  node.function = function;
  node.a = argument;
  return Make(std::move(node));
}

NodePtr Binary(Kind kind, const NodePtr& a, const NodePtr& b) {
  Node node;
  node.kind = kind;
  node.a = a;
  node.b = b;
  return Make(std::move(node));
}

// The product, the derivative's own: ones and zeros left out, the sign of a
// negation or a negative constant taken before it, a constant factor first
// and joined with the constant factor of a product after it.
NodePtr ProductOf(NodePtr a, NodePtr b) {
  if (IsConstant(a, 0) || IsConstant(b, 0)) return Constant(0);
  if (IsConstant(a, 1)) return b;
  if (IsConstant(b, 1)) return a;
  if (IsNegation(a)) return Negate(ProductOf(a->terms[0].node, b));
  if (IsNegation(b)) return Negate(ProductOf(a, b->terms[0].node));
  if (b->kind == Kind::Constant) std::swap(a, b);
  if (a->kind == Kind::Constant) {
    if (a->value < 0) return Negate(ProductOf(Constant(-a->value), b));
    if (b->kind == Kind::Constant) return Constant(Rounded(a->value * b->value));
  }
  // A constant factor of the derivative's own product comes first, joined
  // with a constant before it: 2*(3*x) is 6*x, u*(2*v) is 2*u*v.
  const auto leading = [](const NodePtr& node) {
    return node->kind == Kind::Product && !node->read && node->a->kind == Kind::Constant;
  };
  if (leading(b)) return ProductOf(ProductOf(b->a, a), b->b);
  return Binary(Kind::Product, a, b);
}

NodePtr QuotientOf(const NodePtr& a, const NodePtr& b) {
  if (IsConstant(a, 0)) return Constant(0);
  if (IsConstant(b, 1)) return a;
  if (IsNegation(a)) return Negate(QuotientOf(a->terms[0].node, b));
  if (IsNegation(b)) return Negate(QuotientOf(a, b->terms[0].node));
  if (b->kind == Kind::Constant && b->value < 0) return Negate(QuotientOf(a, Constant(-b->value)));
  return Binary(Kind::Quotient, a, b);
}

NodePtr Raised(const NodePtr& base, const NodePtr& exponent) {
  if (IsConstant(exponent, 1)) return base;
  if (IsConstant(exponent, 0)) return Constant(1);
  return Binary(Kind::Power, base, exponent);
}

NodePtr Square(const NodePtr& node) { return Raised(node, Constant(2)); }

// A marked number joining digits and x: digits followed by one x read as
// those digits before the text of x, whose value moves with x one to one
// between the jumps where x gains a digit.
bool DigitsBeforeX(const std::string& text) {
  if (text.size() < 2 || text.back() != 'x') return false;
  return std::all_of(text.begin(), text.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

class Differentiator {
 public:
  NodePtr Derivative(const NodePtr& node) {
    if (const auto found = memo_.find(node.get()); found != memo_.end()) return found->second;
    NodePtr derivative = node->variable ? Compute(node) : Constant(0);
    memo_.emplace(node.get(), derivative);
    kept_.push_back(node);
    return derivative;
  }

 private:
  NodePtr Compute(const NodePtr& node) {
    switch (node->kind) {
      case Kind::Constant:
        return Constant(0);
      case Kind::Variable:
        return Constant(1);
      case Kind::Pattern:
        if (DigitsBeforeX(node->text)) return Constant(1);
        throw NoDerivative{"в формуле число, слитое с x («" + node->text +
                           "»): его значение скачет с каждой цифрой x"};
      case Kind::Function:
        return FunctionDerivative(node->function, node->a, Derivative(node->a));
      case Kind::Power:
        return PowerDerivative(node);
      case Kind::Product:
        return SumOf({{ProductOf(Derivative(node->a), node->b), false},
                      {ProductOf(node->a, Derivative(node->b)), false}});
      case Kind::Quotient: {
        const NodePtr& a = node->a;
        const NodePtr& b = node->b;
        if (!b->variable) return QuotientOf(Derivative(a), b);
        // (a' - (a/b)*b')/b: undefined exactly where a/b is.
        return QuotientOf(SumOf({{Derivative(a), false}, {ProductOf(node, Derivative(b)), true}}),
                          b);
      }
      case Kind::Sum: {
        std::vector<Term> terms;
        terms.reserve(node->terms.size());
        for (const Term& term : node->terms) terms.push_back({Derivative(term.node), term.minus});
        return SumOf(terms);
      }
    }
    return Constant(0);
  }

  NodePtr FunctionDerivative(FormulaFunction function, const NodePtr& u, const NodePtr& du) {
    const NodePtr one = Constant(1);
    // 1 - u^2 under the root of arcsin and arccos.
    const auto root = [&] {
      return Raised(SumOf({{one, false}, {Square(u), true}}), Constant(0.5L));
    };
    switch (function) {
      case FormulaFunction::Sin:
        return ProductOf(Function(FormulaFunction::Cos, u), du);
      case FormulaFunction::Cos:
        return Negate(ProductOf(Function(FormulaFunction::Sin, u), du));
      case FormulaFunction::Tg:
        // 1 + tg^2 fails exactly where tg does.
        return ProductOf(SumOf({{one, false}, {Square(Function(function, u)), false}}), du);
      case FormulaFunction::Ctg:
        return Negate(ProductOf(SumOf({{one, false}, {Square(Function(function, u)), false}}), du));
      case FormulaFunction::ArcSin:
        return QuotientOf(du, root());
      case FormulaFunction::ArcCos:
        return Negate(QuotientOf(du, root()));
      case FormulaFunction::ArcTg:
        return QuotientOf(du, SumOf({{one, false}, {Square(u), false}}));
      case FormulaFunction::Abs:
        return QuotientOf(ProductOf(du, u), Function(FormulaFunction::Abs, u));
      case FormulaFunction::Ln:
        return QuotientOf(du, u);
      case FormulaFunction::Lg:
        return QuotientOf(du, ProductOf(u, Function(FormulaFunction::Ln, Constant(10))));
      case FormulaFunction::Exp:
        return ProductOf(Function(FormulaFunction::Exp, u), du);
    }
    return Constant(0);
  }

  NodePtr PowerDerivative(const NodePtr& node) {
    const NodePtr& base = node->a;
    const NodePtr& exponent = node->b;
    if (!exponent->variable) {
      // b * a^(b - 1) * a'
      const NodePtr lower = exponent->kind == Kind::Constant
                                ? Constant(Rounded(exponent->value - 1))
                                : SumOf({{exponent, false}, {Constant(1), true}});
      return ProductOf(ProductOf(exponent, Raised(base, lower)), Derivative(base));
    }
    const NodePtr logarithm = Function(FormulaFunction::Ln, base);
    if (!base->variable) return ProductOf(ProductOf(node, logarithm), Derivative(exponent));
    // a^b * (b' * ln a + b * a' / a)
    return ProductOf(node,
                     SumOf({{ProductOf(Derivative(exponent), logarithm), false},
                            {QuotientOf(ProductOf(exponent, Derivative(base)), base), false}}));
  }

  std::unordered_map<const Node*, NodePtr> memo_;
  std::vector<NodePtr> kept_;  // the keys stay alive while they are keys
};

// The tree of the engine's reading, from the compiled program: nothing for a
// text the program does not take or that fails at every x.
std::optional<NodePtr> Read(const std::string& prepared, std::string& failure) {
  const std::optional<CompiledProgram> program = CompileFormula(prepared);
  if (!program) {
    failure = "формулу не удаётся разобрать на операции";
    return std::nullopt;
  }
  std::vector<NodePtr> slots(program->initialSlots.size());
  Node variable;
  variable.kind = Kind::Variable;
  variable.variable = true;
  slots[CompiledProgram::VariableSlot] = Make(variable);
  for (std::size_t slot = 1; slot < slots.size(); ++slot) {
    if (!std::isnan(program->initialSlots[slot]))
      slots[slot] = Constant(program->initialSlots[slot]);
  }
  for (const CompiledPattern& pattern : program->patterns) {
    Node node;
    node.kind = Kind::Pattern;
    node.text = pattern.text;
    node.variable = true;
    slots[static_cast<std::size_t>(pattern.slot)] = Make(std::move(node));
  }
  const auto at = [&slots](int32_t slot) -> const NodePtr& {
    const NodePtr& node = slots.at(static_cast<std::size_t>(slot));
    // A number that does not read is no value at any x.
    if (!node) throw NoDerivative{"F не вычисляется ни при каком x"};
    return node;
  };
  // `rounds`: the sum is written back, rounded; a group of one added term
  // that is rounded already is that term.
  const auto sumOf = [&](const std::vector<CompiledTerm>& terms, bool rounds) {
    Node node;
    node.kind = Kind::Sum;
    node.read = true;
    for (const CompiledTerm& term : terms) node.terms.push_back({at(term.slot), term.minus});
    if (!rounds && node.terms.size() == 1) {
      const NodePtr& term = node.terms[0].node;
      if (!node.terms[0].minus) return term;
      if (term->kind == Kind::Constant) return Constant(-term->value);
    }
    node.group = rounds;
    return Make(std::move(node));
  };
  NodePtr root;
  const bool succeeds = WalkProgram(
      *program, [](int32_t) { return true; },
      [&](const CompiledOp& op, const std::vector<CompiledTerm>& terms) {
        slots.at(static_cast<std::size_t>(op.result)) = sumOf(terms, op.round);
        return true;
      },
      [&](const CompiledOp& op) {
        Node node;
        node.read = true;
        if (IsFunction(op.code)) {
          node.kind = Kind::Function;
          node.function = FunctionOf(op.code);
          node.a = at(op.a);
        } else {
          node.kind = op.code == CompiledOpCode::Power      ? Kind::Power
                      : op.code == CompiledOpCode::Multiply ? Kind::Product
                                                            : Kind::Quotient;
          node.a = at(op.a);
          node.b = at(op.b);
        }
        slots.at(static_cast<std::size_t>(op.result)) = Make(std::move(node));
        return true;
      },
      [&](const std::vector<CompiledTerm>& terms) {
        root = sumOf(terms, false);
        return true;
      });
  if (!succeeds) {
    failure = "F не вычисляется ни при каком x";
    return std::nullopt;
  }
  return root;
}

// The shortest plain decimal (no exponent) that reads back as the value:
// 15 digits where they suffice, up to 21.
std::string PlainNumber(Extended value) {
  const char separator = DecimalSeparator();
  std::string best;
  for (int digits = 15; digits <= 21; ++digits) {
    std::string mantissa;
    int exponent = 0;
    SignificantDigits(value, digits, mantissa, exponent);
    std::string text;
    const auto count = static_cast<int>(mantissa.size());
    if (exponent >= 0) {
      for (int i = 0; i <= exponent || i < count; ++i) {
        if (i == exponent + 1) text += separator;
        text += i < count ? mantissa[static_cast<std::size_t>(i)] : '0';
      }
    } else {
      text = std::string("0") + separator +
             std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    best = text;
    Extended back = 0;
    if (TryTextToNumber(text, back) && back == std::fabs(value)) break;
  }
  return best;
}

// The text of a tree, in the fewest parentheses that make the engine read
// it as this tree.
class Printer {
 public:
  std::string Print(const NodePtr& node) {
    text_.clear();
    if (node->group) {
      Grouped(node);
    } else {
      Sum(node);
    }
    return std::move(text_);
  }

 private:
  void Put(const std::string& part) {
    text_ += part;
    if (text_.size() > MaxWrittenLength) {
      throw NoDerivative{"получается текст длиннее " + std::to_string(MaxWrittenLength) +
                         " знаков"};
    }
  }

  // Any expression, as a whole text or inside parentheses.
  void Sum(const NodePtr& node) {
    if (node->kind != Kind::Sum) {
      if (node->kind == Kind::Constant && node->value < 0) {
        Put("-");
        Put(PlainNumber(node->value));
        return;
      }
      Product(node);
      return;
    }
    bool first = true;
    for (const Term& term : node->terms) {
      bool minus = term.minus;
      NodePtr shown = term.node;
      if (shown->kind == Kind::Constant && shown->value < 0) {
        minus = !minus;
        shown = Constant(-shown->value);
      }
      if (minus) {
        Put("-");
      } else if (!first) {
        Put("+");
      }
      first = false;
      if (shown->kind == Kind::Sum) {
        Grouped(shown);
      } else {
        Product(shown);
      }
    }
  }

  // A product or quotient, or anything tighter; a sum in parentheses.
  void Product(const NodePtr& node) {
    if (node->kind != Kind::Product && node->kind != Kind::Quotient) {
      Factor(node);
      return;
    }
    // Products and quotients group from the left: the left operand needs no
    // parentheses of its own, the right one does where it is one of them.
    Product(node->a);
    Put(node->kind == Kind::Product ? "*" : "/");
    Factor(node->b);
  }

  // What a product takes as an operand without parentheses.
  void Factor(const NodePtr& node) {
    if (node->kind == Kind::Power) {
      Power(node);
    } else {
      Atom(node);
    }
  }

  void Power(const NodePtr& node) {
    const NodePtr& base = node->a;
    // x^2^3 would read as (x^2)^3 too; the parentheses are for the reader.
    if (base->kind == Kind::Power) {
      Grouped(base);
    } else {
      Atom(base);
    }
    Put("^");
    Atom(node->b);
  }

  // A number, x, a function or a group: one marked number once the groups
  // and functions are evaluated.
  void Atom(const NodePtr& node) {
    switch (node->kind) {
      case Kind::Constant:
        if (node->value < 0) {
          Grouped(node);
        } else {
          Put(PlainNumber(node->value));
        }
        return;
      case Kind::Variable:
        Put("x");
        return;
      case Kind::Pattern:
        Put(node->text);
        return;
      case Kind::Function: {
        Put(std::string(FormulaFunctions[static_cast<std::size_t>(node->function)].name));
        // Parentheses would round a number of more than 15 digits, or a
        // number joined with x, before the function takes it.
        const NodePtr& argument = node->a;
        const bool bare = argument->kind == Kind::Pattern ||
                          (argument->kind == Kind::Constant && argument->value >= 0 &&
                           RoundTo15Digits(argument->value) != argument->value);
        if (bare) {
          Put(" ");
          Atom(argument);
        } else {
          Grouped(argument);
        }
        return;
      }
      default:
        Grouped(node);
        return;
    }
  }

  void Grouped(const NodePtr& node) {
    Put("(");
    Sum(node);
    Put(")");
  }

  std::string text_;
};

}  // namespace

namespace {

// The text of the tree that `make` forms of the engine's reading.
template <typename Make>
WrittenFormula Written(const std::string& prepared, Make make) {
  WrittenFormula result;
  try {
    std::optional<NodePtr> tree = Read(prepared, result.failure);
    if (!tree) return result;
    result.text = Printer().Print(make(*tree));
    result.ok = true;
  } catch (const NoDerivative& none) {
    result.failure = none.failure;
    result.text.clear();
  }
  return result;
}

}  // namespace

WrittenFormula ReadingOf(const std::string& prepared) {
  return Written(prepared, [](const NodePtr& tree) { return tree; });
}

WrittenFormula DerivativeOf(const std::string& prepared) {
  return Written(prepared, [](const NodePtr& tree) { return Differentiator().Derivative(tree); });
}

bool EvaluatesAnywhere(const std::string& prepared) {
  std::string failure;
  try {
    return Read(prepared, failure).has_value();
  } catch (const NoDerivative&) {
    return false;
  }
}

}  // namespace tracelon
