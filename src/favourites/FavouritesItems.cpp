/*
 * Keeps a list as one string plus a table of end offsets, where an item begins at the end of the
 * one before it. An edit therefore has to keep two things in step: the bytes in text_ and the
 * offsets from the edited item on. The offsets never decrease, and the last one equals the size of
 * text_.
 */
#include "favourites/FavouritesItems.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tracelon {

namespace {

constexpr std::size_t MaxText = std::numeric_limits<std::uint32_t>::max();

}  // namespace

FavouritesItems::FavouritesItems(std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) Append(item);
}

FavouritesItems FavouritesItems::FromLines(std::string text, std::size_t count) {
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  if (text.size() > MaxText) throw std::length_error("favourites list too long");
  FavouritesItems items;
  items.ends_.reserve(count);
  // Each line moves down over the line ends before it; the text stays where
  // it is. It holds no NUL now, and one follows it: strcspn finds each line's
  // end.
  char* data = text.data();
  const std::size_t size = text.size();
  std::size_t read = 0;
  std::size_t write = 0;
  // The lines "a" CR LF, LF, "b" come out as the text "ab" with ends 1, 1, 2: the middle item is
  // empty because its end equals the one before.
  while (read < size) {
    const std::size_t start = read;
    read += std::strcspn(data + read, "\r\n");
    const std::size_t length = read - start;
    if (write != start) std::memmove(data + write, data + start, length);
    write += length;
    items.ends_.push_back(static_cast<std::uint32_t>(write));
    if (read < size && data[read] == '\r') ++read;
    if (read < size && data[read] == '\n') ++read;
  }
  text.resize(write);
  items.text_ = std::move(text);
  return items;
}

std::string_view FavouritesItems::At(std::size_t index) const {
  const std::size_t begin = Begin(index);
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

void FavouritesItems::CheckGrowth(std::size_t added) const {
  // The subtraction cannot wrap, as text_ is never longer than MaxText.
  if (added > MaxText - text_.size()) throw std::length_error("favourites list too long");
}

void FavouritesItems::Append(std::string_view item) {
  CheckGrowth(item.size());
  // The offset goes in first: if the text then cannot grow, taking it out again restores the list.
  ends_.push_back(static_cast<std::uint32_t>(text_.size() + item.size()));
  try {
    text_.append(item);
  } catch (...) {
    ends_.pop_back();
    throw;
  }
}

void FavouritesItems::InsertEmpty(std::size_t index, std::size_t count) {
  // Empty items take no bytes, so only offsets are added: ends 2, 5 with two items inserted at 1
  // become 2, 2, 2, 5.
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(index), count,
               static_cast<std::uint32_t>(Begin(index)));
}

void FavouritesItems::Replace(std::size_t index, std::string_view item) {
  const std::size_t begin = Begin(index);
  const std::size_t old = ends_[index] - begin;
  if (item.size() > old) CheckGrowth(item.size() - old);
  text_.replace(begin, old, item);
  // The ends from here on move by the change in length, modulo 2^32 alike.
  const std::uint32_t shift =
      static_cast<std::uint32_t>(item.size()) - static_cast<std::uint32_t>(old);
  // Going from 5 bytes to 3 gives a shift of 2^32 - 2, and an end of 5 plus that wraps to 3.
  if (shift != 0)
    for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] += shift;
}

void FavouritesItems::Remove(std::size_t index, std::size_t count) {
  // With nothing to remove at index 0, the lookup of the last removed end would wrap below the
  // table.
  if (count == 0) return;
  const std::size_t begin = Begin(index);
  const std::size_t end = ends_[index + count - 1];
  text_.erase(begin, end - begin);
  const auto first = ends_.begin() + static_cast<std::ptrdiff_t>(index);
  ends_.erase(first, first + static_cast<std::ptrdiff_t>(count));
  const auto removed = static_cast<std::uint32_t>(end - begin);
  for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= removed;
}

std::vector<std::string> FavouritesItems::ToVector() const {
  std::vector<std::string> items;
  items.reserve(Size());
  for (std::size_t i = 0; i < Size(); ++i) items.emplace_back(At(i));
  return items;
}

}  // namespace tracelon
