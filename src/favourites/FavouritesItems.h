// The items of one favourites list, in order: single-line UTF-8 texts held
// end to end in one block of text, with the place where each one ends. A list
// of a million items costs its text and four bytes an item, not an allocation
// of its own for every item; adding or changing the last item costs the same
// however long the list is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tracelon {

class FavouritesItems {
 public:
  FavouritesItems() = default;
  FavouritesItems(std::initializer_list<std::string_view> items);

  // The lines of `text`, split where the text lies, without a copy of it. A
  // line ends at CR LF, at a lone CR or at a lone LF; a last line without a
  // line end is still an item, an empty line is an empty item, and a NUL byte
  // ends the text. Empty text: no items. `items`: how many items the text
  // holds, where that is known, so that room is made for them at once.
  static FavouritesItems FromLines(std::string text, std::size_t items = 0);

  std::size_t Size() const { return ends_.size(); }
  bool Empty() const { return ends_.empty(); }
  // The bytes of all items together.
  std::size_t TextSize() const { return text_.size(); }

  // The item at `index` (< Size()); valid until the list next changes.
  std::string_view At(std::size_t index) const;

  // Raise std::length_error when the text would outgrow what four bytes can
  // place (4 GB); the list is then unchanged.
  void Append(std::string_view item);
  // Puts `count` empty items before the item at `index` (<= Size()).
  void InsertEmpty(std::size_t index, std::size_t count);
  // Replaces the item at `index` (< Size()).
  void Replace(std::size_t index, std::string_view item);

  // Removes `count` items from `index` on (index + count <= Size()).
  void Remove(std::size_t index, std::size_t count);

  std::vector<std::string> ToVector() const;

  bool operator==(const FavouritesItems& other) const = default;

 private:
  std::size_t Begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
  void CheckGrowth(std::size_t added) const;

  std::string text_;
  std::vector<std::uint32_t> ends_;  // ends_[i]: the offset just after item i
};

}  // namespace tracelon
