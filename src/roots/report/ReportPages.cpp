/*
 * Lays a report out on pages of a given device and paints them. Prepare measures every block in
 * the device's own dots, and Place then cuts the blocks into pieces (text lines, table headings,
 * rows, pictures, page numbers), each with its page and rectangle. Paint walks those pieces in
 * page order and decides no positions itself. All measures come from the device given to the
 * constructor, so the one painted on must have the same resolution and page size.
 */
#include "roots/report/ReportPages.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <utility>

namespace tracelon {

namespace {

// Sizes in points, and the pictures' pixels to the inch.
constexpr double TitlePoints = 16;
// These sizes, and those of the HTML style, agree: 16, 13, 11, 10 and 9 points; a change here
// needs one there to keep the two forms alike.
constexpr double HeadingPoints = 13;
constexpr double SubheadingPoints = 11;
constexpr double TextPoints = 10;
constexpr double TablePoints = 9;
constexpr double NumberPoints = 9;
constexpr double PicturePixelsPerInch = 96;
constexpr double PointsPerInch = 72;

// Space above a block, by kind, and around the texts of a table's cell.
constexpr double SpaceAboveTitle = 0;
constexpr double SpaceAboveHeading = 14;
constexpr double SpaceAboveSubheading = 9;
constexpr double SpaceAboveText = 4;
constexpr double SpaceAboveTable = 6;
constexpr double SpaceAbovePicture = 8;
constexpr double SpaceAboveCaption = 3;
constexpr double CellPaddingX = 3;
constexpr double CellPaddingY = 1.5;
constexpr double RuleWidth = 0.5;
// Points between the bottom of the body and the page number.
constexpr double NumberGap = 8;

const QColor HeadingGround{0xee, 0xee, 0xee};
const QColor RuleColour{0x60, 0x60, 0x60};

QFont ReportFont(double points, bool bold = false, bool italic = false) {
  QFont font(QString::fromLatin1(ReportFontFamily));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// A line break in the report's texts, as the text layout takes it.
QString LaidOutText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return result;
}

// A cell's text wraps between words where its column holds its longest
// word, anywhere where it does not.
constexpr int WordFlags = Qt::TextWordWrap;
constexpr int AnywhereFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

}  // namespace

// What measuring finds out about one block, in device dots. Entry i of prepared_ belongs to block
// i of the document; Place and PaintPlaced rely on that match.
struct ReportPages::Prepared {
  double spaceAbove = 0;
  // Set for titles and headings, so that one is not left at the foot of a page without the
  // beginning of the block after it.
  bool keepWithNext = false;
  int text = -1;  // the block's text, a table's caption or a picture's caption
  // The sum of the line heights; for a captioned picture it also includes the gap above the
  // caption.
  double textHeight = 0;
  // A table: its columns' widths, the height of its headings and of its rows.
  std::vector<double> columns;
  double headingHeight = 0;
  std::vector<double> rowHeights;
  // The wrapping flags the cells were measured with; painting must use the same ones, or the text
  // would break into other lines than the row height allows for.
  int cellFlags = 0;
  // A picture as shown.
  QSizeF pictureSize;
};

// Prepare must run first: Place reads the laid-out texts, the body rectangle and the measured
// heights it leaves behind.
ReportPages::ReportPages(const ReportDocument& document, const QPaintDevice& device)
    : document_(document) {
  Prepare(device);
  Place();
}

// Defaulted here, where Prepared is a complete type, since destroying the elements of prepared_
// needs its definition.
ReportPages::~ReportPages() = default;

QString ReportPages::PageNumberText(int page, int pages) {
  return QStringLiteral("Стр. %1 из %2").arg(page).arg(pages);
}

void ReportPages::Prepare(const QPaintDevice& device) {
  // Turns points into device dots: at 1200 dots to the inch, 1200 / 72 gives about 16.67 dots to a
  // point.
  dotsPerPoint_ = device.logicalDpiY() / PointsPerInch;
  pageHeight_ = device.height();
  tableFont_ = ReportFont(TablePoints);
  headingFont_ = ReportFont(TablePoints, true);
  numberFont_ = ReportFont(NumberPoints);
  const QFontMetricsF numberMetrics(numberFont_, &device);
  // The page less a strip at the foot for the number and its gap. With 1 dot to a point, a page
  // 800 high and a number 12 high, the body is 800 - 12 - 8 = 780 high. It must be set before any
  // block is measured, as texts, tables and pictures are all fitted to it.
  body_ = QRectF(0, 0, device.width(),
                 pageHeight_ - numberMetrics.height() - NumberGap * dotsPerPoint_);

  for (const ReportDocument::Block& block : document_.Blocks()) {
    Prepared prepared;
    // Lays the words out and records both their index in texts_ and their height; a block for
    // which it is not called keeps index -1, meaning no text.
    const auto text = [&](const std::string& words, const QFont& font) {
      prepared.text = LayText(words, font, device, prepared.textHeight);
    };
    switch (block.kind) {
      case ReportDocument::Kind::Title:
        prepared.spaceAbove = SpaceAboveTitle;
        prepared.keepWithNext = true;
        text(block.text, ReportFont(TitlePoints, true));
        break;
      case ReportDocument::Kind::Heading:
        prepared.spaceAbove = SpaceAboveHeading;
        prepared.keepWithNext = true;
        text(block.text, ReportFont(HeadingPoints, true));
        break;
      case ReportDocument::Kind::Subheading:
        prepared.spaceAbove = SpaceAboveSubheading;
        prepared.keepWithNext = true;
        text(block.text, ReportFont(SubheadingPoints, true));
        break;
      case ReportDocument::Kind::Text:
        prepared.spaceAbove = SpaceAboveText;
        text(block.text, ReportFont(TextPoints));
        break;
      case ReportDocument::Kind::Table:
        prepared.spaceAbove = SpaceAboveTable;
        if (!block.table.caption.empty()) text(block.table.caption, ReportFont(TextPoints, true));
        PrepareTable(block.table, device, prepared);
        break;
      case ReportDocument::Kind::Picture:
        prepared.spaceAbove = SpaceAbovePicture;
        if (!block.picture.caption.empty()) {
          text(block.picture.caption, ReportFont(TablePoints, false, true));
          // Added after the text is laid out, because LayText starts the height again from 0.
          prepared.textHeight += SpaceAboveCaption * dotsPerPoint_;
        }
        PreparePicture(block.picture, device, prepared);
        break;
    }
    // The constants above are in points; from here on the space is in dots like every other
    // measure.
    prepared.spaceAbove *= dotsPerPoint_;
    prepared_.push_back(std::move(prepared));
  }
}

// Breaks a text into lines as wide as the body, sets `height` to their total and returns the
// layout's index in texts_. The layout is kept, so Place can deal its lines out to different pages
// and Paint can draw them without breaking the text again.
int ReportPages::LayText(const std::string& text, const QFont& font, const QPaintDevice& device,
                         double& height) {
  auto layout = std::make_unique<QTextLayout>(LaidOutText(text), font, &device);
  QTextOption option;
  // Breaks inside a word when the word alone is wider than the page, so that no line runs past the
  // edge.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->beginLayout();
  height = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    // The width must be set before the height is read: it decides how much text the line takes.
    line.setLineWidth(body_.width());
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout->endLayout();
  texts_.push_back(std::move(layout));
  return static_cast<int>(texts_.size()) - 1;
}

// Finds the column widths first, then the wrapping flags, then the heights of the headings and
// rows, since each step depends on the one before. The number of headings sets the number of
// columns; cells beyond it are not measured.
void ReportPages::PrepareTable(const ReportTable& table, const QPaintDevice& device,
                               Prepared& prepared) const {
  const QFontMetricsF cells(tableFont_, &device);
  const QFontMetricsF headings(headingFont_, &device);
  const double padX = CellPaddingX * dotsPerPoint_;
  const double padY = CellPaddingY * dotsPerPoint_;
  const size_t count = table.headings.size();

  // Each column as wide as its widest text. Where the columns together are
  // wider than the page, each keeps at least its longest word and the room
  // left is shared in proportion to what they lose; their texts wrap.
  std::vector<double>& columns = prepared.columns;
  columns.assign(count, 0);
  std::vector<double> words(count, 0);
  // Raises two widths of the column: `columns` to the longest line of the cell unwrapped, and
  // `words` to its longest single word, below which wrapping would have to cut a word.
  const auto measure = [&](const QFontMetricsF& metrics, const std::string& text, size_t column) {
    const QString cell = QString::fromStdString(text);
    for (const QString& line : cell.split(QLatin1Char('\n'))) {
      columns[column] = std::max(columns[column], metrics.horizontalAdvance(line));
    }
    // A cell without spaces or breaks, such as a number, is one word; this spares a long table the
    // regular expression for each such cell.
    if (!cell.contains(QLatin1Char(' ')) && !cell.contains(QLatin1Char('\n'))) {
      words[column] = std::max(words[column], metrics.horizontalAdvance(cell));
      return;
    }
    for (const QString& word : cell.split(QRegularExpression(QStringLiteral("[ \n]")))) {
      words[column] = std::max(words[column], metrics.horizontalAdvance(word));
    }
  };
  for (size_t column = 0; column < count; ++column)
    measure(headings, table.headings[column], column);
  for (const auto& row : table.rows) {
    for (size_t column = 0; column < count && column < row.size(); ++column) {
      measure(cells, row[column], column);
    }
  }
  // The frame of a cell, and a pixel that rounding cannot take from a word.
  const double frame = 2 * padX + RuleWidth * dotsPerPoint_ + 1;
  double total = 0;
  double least = 0;
  for (size_t column = 0; column < count; ++column) {
    columns[column] += frame;
    words[column] += frame;
    total += columns[column];
    least += words[column];
  }
  const double width = body_.width();
  // If even the longest words together do not fit the page, columns become narrower than their
  // words, and the text must be allowed to break anywhere.
  prepared.cellFlags = least <= width ? WordFlags : AnywhereFlags;
  if (total > width) {
    for (size_t column = 0; column < count; ++column) {
      // Example: natural widths 300 and 100, longest words 100 and 60, page 280. The room left is
      // 280 - 160 = 120 and the loss to share is 400 - 160 = 240, so each column gets back half of
      // its loss: 200 and 80, together 280. In the other case, words of 300 and 100 on a page of
      // 200 are scaled to 150 and 50. The divisor total - least cannot be 0 here, as total > width
      // > least.
      columns[column] = least < width ? words[column] + (columns[column] - words[column]) *
                                                            (width - least) / (total - least)
                                      : words[column] * width / least;
    }
  }

  // A cell's height: one line where its text fits the column.
  const auto height = [&](const QFontMetricsF& metrics, const std::string& words, size_t column) {
    const QString text = QString::fromStdString(words);
    // The width PaintPlaced leaves for the text after the same padding on both sides.
    const double room = columns[column] - 2 * padX;
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= room) {
      return metrics.height();
    }
    // The rectangle is practically endless downwards, so only the column's width limits the text
    // and the result is its full wrapped height.
    return metrics.boundingRect(QRectF(0, 0, room, 1e9), prepared.cellFlags, text).height();
  };
  const double bottom = body_.height();
  for (size_t column = 0; column < count; ++column) {
    prepared.headingHeight =
        std::max(prepared.headingHeight, height(headings, table.headings[column], column));
  }
  // Headings are repeated on every page the table runs over, so they are held to a quarter of the
  // body, leaving at least three quarters for rows.
  prepared.headingHeight = std::min(prepared.headingHeight + 2 * padY, bottom / 4);
  // A row never taller than a page under the headings; what it cannot show
  // there is cut off inside its cells.
  const double tallest = bottom - prepared.headingHeight;
  prepared.rowHeights.reserve(table.rows.size());
  for (const auto& row : table.rows) {
    // Starts from one line, so a row of empty cells, or of none, still has a visible height.
    double rowHeight = cells.height();
    for (size_t column = 0; column < count && column < row.size(); ++column) {
      rowHeight = std::max(rowHeight, height(cells, row[column], column));
    }
    prepared.rowHeights.push_back(std::min(rowHeight + 2 * padY, tallest));
  }
}

// Turns the picture's pixels into device dots and shrinks it to fit: 800 pixels at 96 to the inch
// are 8 1/3 inches, or 10000 dots at 1200 to the inch. Both reductions multiply width and height
// alike, so the proportions stay.
void ReportPages::PreparePicture(const ReportPicture& picture, const QPaintDevice& device,
                                 Prepared& prepared) const {
  QSizeF size(picture.size.width() * device.logicalDpiX() / PicturePixelsPerInch,
              picture.size.height() * device.logicalDpiY() / PicturePixelsPerInch);
  // Smaller only where the page is too narrow or too short for it.
  const double bottom = body_.height();
  // Leaves room for the caption on the same page, but a very long caption may not press the
  // picture below half the body; its lines can go on to the next page.
  const double room = std::max(bottom - prepared.textHeight, bottom / 2);
  if (size.width() > body_.width()) size *= body_.width() / size.width();
  if (size.height() > room) size *= room / size.height();
  prepared.pictureSize = size;
}

// Runs down the blocks with a current `page` and height `y`, placing each piece there and moving
// on. Blocks are placed strictly in order and `page` never goes back, so a piece once placed is
// not moved again.
void ReportPages::Place() {
  const std::vector<ReportDocument::Block>& blocks = document_.Blocks();
  const double bottom = body_.height();
  int page = 0;
  double y = 0;
  const auto room = [&](double height) { return y + height <= bottom; };
  // Onto the next page, unless this one is still empty.
  const auto breakUnless = [&](double height) {
    // Without the test of `y`, a piece taller than the body would leave an empty page behind it
    // and still not fit on the next.
    if (!room(height) && y > 0) {
      ++page;
      y = 0;
    }
  };
  // Fills in the page and rectangle, so callers leave 0 and {} in those places, then moves `y`
  // below the piece.
  const auto put = [&](Placed placed, double width, double height) {
    placed.page = page;
    placed.rect = QRectF(0, y, width, height);
    placed_.push_back(placed);
    y += height;
  };
  const auto lineHeight = [&](int text, int line) { return texts_[text]->lineAt(line).height(); };
  // The lines of a text, a page break allowed between any two.
  const auto putLines = [&](int block, int text) {
    // A block without a caption has index -1 and places nothing.
    if (text < 0) return;
    for (int line = 0; line < texts_[text]->lineCount(); ++line) {
      const double height = lineHeight(text, line);
      breakUnless(height);
      put({What::Line, 0, block, -1, text, line, {}}, body_.width(), height);
    }
  };
  const auto tableWidth = [](const Prepared& prepared) {
    double width = 0;
    for (double column : prepared.columns) width += column;
    return width;
  };
  // What must go on one page when the block begins: all of a heading, the
  // first line of a paragraph, a table's caption with its headings and its
  // first row, a picture with its caption.
  const auto firstPiece = [&](size_t block) {
    const Prepared& prepared = prepared_[block];
    switch (blocks[block].kind) {
      case ReportDocument::Kind::Text:
        return prepared.text >= 0 && texts_[prepared.text]->lineCount() > 0
                   ? lineHeight(prepared.text, 0)
                   : 0.0;
      case ReportDocument::Kind::Table:
        return prepared.textHeight + prepared.headingHeight +
               (prepared.rowHeights.empty() ? 0 : prepared.rowHeights.front());
      case ReportDocument::Kind::Picture:
        return prepared.pictureSize.height() + prepared.textHeight;
      default:
        // For titles and headings: their whole height, so that their lines stay together where a
        // page can hold them.
        return prepared.textHeight;
    }
  };

  for (size_t block = 0; block < blocks.size(); ++block) {
    const Prepared& prepared = prepared_[block];
    const int index = static_cast<int>(block);
    // No space is added at the top of a page; if the block then moves to a new page, `y` returns
    // to 0 and the space added here goes with it.
    if (y > 0) y += prepared.spaceAbove;
    double together = firstPiece(block);
    if (prepared.keepWithNext && block + 1 < blocks.size()) {
      // Example: body 780, `y` 750, a heading 20 high, then a paragraph with 4 above it and a
      // first line of 12. The heading alone would fit, but 750 + 20 + 4 + 12 = 786 does not, so
      // the heading moves on together with its paragraph.
      together += prepared_[block + 1].spaceAbove + firstPiece(block + 1);
    }
    breakUnless(together);
    switch (blocks[block].kind) {
      case ReportDocument::Kind::Table: {
        putLines(index, prepared.text);
        const double width = tableWidth(prepared);
        // Asked again after the caption, since a caption too long to share a page with the
        // headings and first row may have used up the room.
        breakUnless(prepared.headingHeight +
                    (prepared.rowHeights.empty() ? 0 : prepared.rowHeights.front()));
        put({What::TableHeadings, 0, index, -1, -1, -1, {}}, width, prepared.headingHeight);
        for (size_t row = 0; row < prepared.rowHeights.size(); ++row) {
          const double height = prepared.rowHeights[row];
          // Needs no test for an empty page: the headings are already on it, and PrepareTable held
          // each row to the height left under them.
          if (!room(height)) {
            ++page;
            y = 0;
            put({What::TableHeadings, 0, index, -1, -1, -1, {}}, width, prepared.headingHeight);
          }
          put({What::TableRow, 0, index, static_cast<int>(row), -1, -1, {}}, width, height);
        }
        break;
      }
      case ReportDocument::Kind::Picture: {
        breakUnless(prepared.pictureSize.height() + prepared.textHeight);
        put({What::Picture, 0, index, -1, -1, -1, {}}, prepared.pictureSize.width(),
            prepared.pictureSize.height());
        // The same gap Prepare counted in textHeight, so the room reserved matches the room used.
        if (prepared.text >= 0) y += SpaceAboveCaption * dotsPerPoint_;
        putLines(index, prepared.text);
        break;
      }
      default:
        putLines(index, prepared.text);
        break;
    }
  }
  // The total is known only now, so the page numbers, which print it, are placed after all blocks;
  // even an empty document has one page.
  pages_ = page + 1;
  // The number takes the strip kept free under the body: with the body 780 high and a gap of 8 on
  // a page of 800, it runs from 788 to 800.
  const double numberTop = body_.bottom() + NumberGap * dotsPerPoint_;
  for (int number = 0; number < pages_; ++number) {
    placed_.push_back({What::PageNumber, number, -1, number, -1, -1,
                       QRectF(0, numberTop, body_.width(), pageHeight_ - numberTop)});
  }
  // Brings each page number, appended at the end, to the pieces of its own page. The sort must be
  // stable to keep the reading order within a page, and Paint needs the pages in rising order.
  std::stable_sort(placed_.begin(), placed_.end(),
                   [](const Placed& a, const Placed& b) { return a.page < b.page; });
}

// The words of one placed line, cut from its layout's text; a piece that is not a text line gives
// an empty string.
QString ReportPages::LineText(const Placed& placed) const {
  if (placed.text < 0 || placed.line < 0) return {};
  const QTextLayout& layout = *texts_[placed.text];
  const QTextLine line = layout.lineAt(placed.line);
  return layout.text().mid(line.textStart(), line.textLength());
}

bool ReportPages::Paint(QPagedPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // The pictures as they are, pixel for pixel, not as JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  int page = 0;
  for (const Placed& placed : placed_) {
    if (placed.page != page) {
      // The first page is there once painting begins, so a new one is asked for only when the page
      // changes. Every page holds at least its number, so `placed.page` rises by one at a time and
      // none is skipped.
      if (!device.newPage()) return false;
      page = placed.page;
    }
    PaintPlaced(painter, placed);
  }
  // end() may still fail, so its result, not just that of the drawing, decides success.
  return painter.end();
}

void ReportPages::PaintPlaced(QPainter& painter, const Placed& placed) const {
  const QRectF& rect = placed.rect;
  switch (placed.what) {
    case What::Line: {
      const QTextLine line = texts_[placed.text]->lineAt(placed.line);
      // draw() adds the line's own position within its layout, so that is subtracted to put the
      // line at its placed rectangle, whichever page it fell on.
      line.draw(&painter, rect.topLeft() - line.position());
      return;
    }
    case What::PageNumber:
      painter.setFont(numberFont_);
      painter.setPen(Qt::black);
      painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop,
                       PageNumberText(placed.page + 1, pages_));
      return;
    case What::Picture: {
      const ReportPicture& picture = document_.Blocks()[placed.block].picture;
      // The image is made here and dropped once drawn, so one picture's pixels are held at a time;
      // drawImage scales it to the rectangle.
      if (picture.draw) painter.drawImage(rect, picture.draw());
      return;
    }
    case What::TableHeadings:
    case What::TableRow: {
      const ReportTable& table = document_.Blocks()[placed.block].table;
      // The widths and flags measured for this block; the headings repeated on later pages use the
      // same ones, so their columns line up with the rows.
      const Prepared& prepared = prepared_[placed.block];
      const bool headings = placed.what == What::TableHeadings;
      const std::vector<std::string>* cells =
          headings ? &table.headings : &table.rows[static_cast<size_t>(placed.index)];
      painter.setFont(headings ? headingFont_ : tableFont_);
      QPen rule(RuleColour);
      rule.setWidthF(RuleWidth * dotsPerPoint_);
      const double padX = CellPaddingX * dotsPerPoint_;
      const double padY = CellPaddingY * dotsPerPoint_;
      double x = rect.left();
      for (size_t column = 0; column < prepared.columns.size(); ++column) {
        const QRectF cell(x, rect.top(), prepared.columns[column], rect.height());
        x += prepared.columns[column];
        // The ground goes first, as it would otherwise cover the cell's frame and text.
        if (headings) painter.fillRect(cell, HeadingGround);
        painter.setPen(rule);
        painter.drawRect(cell);
        // A row shorter than the headings still gets the frames of its missing cells, left empty.
        if (column >= cells->size()) continue;
        int align = Qt::AlignVCenter;
        if (headings) {
          align = Qt::AlignCenter;
        } else {
          align |= table.IsTextColumn(column) ? Qt::AlignLeft : Qt::AlignRight;
        }
        painter.setPen(Qt::black);
        // The padding taken off here equals what PrepareTable added to the widths and heights, so
        // a text measured to fit does fit.
        painter.drawText(cell.adjusted(padX, padY, -padX, -padY), align | prepared.cellFlags,
                         QString::fromStdString((*cells)[column]));
      }
      return;
    }
  }
}

}  // namespace tracelon
