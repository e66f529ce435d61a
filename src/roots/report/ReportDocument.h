// A report as a sequence of blocks: the title, headings, paragraphs, tables
// and pictures, in the order they are read. The same document is laid out on
// A4 pages (ReportPages: the PDF file and the printer) and written as one
// HTML page (ReportHtml). Texts are UTF-8.
#pragma once

#include <QImage>
#include <QSize>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tracelon {

// The face of the report's texts, on the pages and in the HTML page: it has
// Cyrillic letters, and the PDF file carries it embedded.
inline constexpr const char* ReportFontFamily = "DejaVu Sans";

struct ReportTable {
  // Above the table; may be empty.
  std::string caption;
  // The column headings; a line break in one starts its second line.
  std::vector<std::string> headings;
  // Rows of as many cells as there are headings.
  std::vector<std::vector<std::string>> rows;
  // The columns that hold words, aligned left; the others hold numbers and
  // are aligned right.
  std::vector<size_t> textColumns;
  bool IsTextColumn(size_t column) const {
    return std::find(textColumns.begin(), textColumns.end(), column) != textColumns.end();
  }
};

struct ReportPicture {
  // The picture's size in pixels; it is shown at 96 pixels to the inch, or
  // smaller where the page is too small for it, and never cut.
  QSize size;
  // Draws the picture (of `size`) when it is written: the document keeps
  // many charts without keeping their pixels.
  std::function<QImage()> draw;
  // Under the picture, and its text for those who cannot see it.
  std::string caption;
};

class ReportDocument {
 public:
  enum class Kind { Title, Heading, Subheading, Text, Table, Picture };
  struct Block {
    Kind kind = Kind::Text;
    std::string text;  // of a title, heading, subheading or paragraph
    ReportTable table;
    ReportPicture picture;
  };

  // The name of the document (the PDF's title, the HTML page's title).
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }

  void AddTitle(std::string text);
  void AddHeading(std::string text);
  void AddSubheading(std::string text);
  // A paragraph; a line break in it starts a new line.
  void AddText(std::string text);
  void AddTable(ReportTable table);
  void AddPicture(ReportPicture picture);
  // The blocks of `other` after these.
  void Append(ReportDocument other);

  const std::vector<Block>& Blocks() const { return blocks_; }

 private:
  std::string name_;
  std::vector<Block> blocks_;
};

}  // namespace tracelon
