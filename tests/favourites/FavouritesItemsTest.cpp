// The items of a favourites list in one block of text: every kind of edit,
// at the start, in the middle and at the end, against a list of strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "favourites/FavouritesItems.h"

namespace tracelon {
namespace {

using Items = std::vector<std::string>;

struct Edit {
  enum Kind { Append, InsertEmpty, Replace, Remove } kind;
  std::size_t index = 0;
  std::size_t count = 0;
  std::string text;
};

void Apply(const Edit& edit, FavouritesItems& items, Items& expected) {
  const auto at = expected.begin() + static_cast<std::ptrdiff_t>(edit.index);
  switch (edit.kind) {
    case Edit::Append:
      items.Append(edit.text);
      expected.push_back(edit.text);
      break;
    case Edit::InsertEmpty:
      items.InsertEmpty(edit.index, edit.count);
      expected.insert(at, edit.count, std::string());
      break;
    case Edit::Replace:
      items.Replace(edit.index, edit.text);
      *at = edit.text;
      break;
    case Edit::Remove:
      items.Remove(edit.index, edit.count);
      expected.erase(at, at + static_cast<std::ptrdiff_t>(edit.count));
      break;
  }
}

TEST(FavouritesItemsTest, EditsKeepEveryItemInPlace) {
  FavouritesItems items = FavouritesItems::FromLines("sin(x)\r\n\r\nкомментарий\r\nx^2\r\n");
  Items expected = {"sin(x)", "", "комментарий", "x^2"};
  const Edit edits[] = {
      {Edit::Append, 0, 0, "ёж"},
      {Edit::Append, 0, 0, ""},
      {Edit::Replace, 0, 0, "длиннее, чем было"},  // first, longer
      {Edit::Replace, 2, 0, "к"},                  // middle, shorter
      {Edit::Replace, 5, 0, "last"},               // last, from empty
      {Edit::Replace, 3, 0, "x^3"},                // the same length
      {Edit::InsertEmpty, 0, 2, ""},               // at the start
      {Edit::InsertEmpty, 4, 1, ""},               // in the middle
      {Edit::Replace, 4, 0, "вставка"},            // the inserted item
      {Edit::InsertEmpty, 9, 1, ""},               // at the end
      {Edit::Remove, 0, 1, ""},                    // first
      {Edit::Remove, 2, 3, ""},                    // several in the middle
      {Edit::Remove, 4, 1, ""},                    // last
      {Edit::Append, 0, 0, "после"},
      {Edit::Remove, 0, 6, ""},  // all
      {Edit::Append, 0, 0, "снова"},
  };
  for (const Edit& edit : edits) {
    Apply(edit, items, expected);
    ASSERT_EQ(items.ToVector(), expected) << "after edit " << (&edit - edits);
    std::size_t size = 0;
    for (const std::string& item : expected) size += item.size();
    EXPECT_EQ(items.TextSize(), size);
  }
  EXPECT_EQ(items, FavouritesItems{"снова"});
}

}  // namespace
}  // namespace tracelon
