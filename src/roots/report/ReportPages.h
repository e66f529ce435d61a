// A report laid out on the pages of a paged device, the PDF writer or the
// printer, and painted there. The blocks follow each other down the page;
// a heading stays with what follows it, a paragraph breaks between its
// lines, a table between its rows, repeating its headings at the top of
// every page it goes on to, and a picture goes whole to the next page where
// the rest of a page is too short for it (scaled down only where a whole
// page is too small). Every page ends with its number: "Стр. 2 из 5".
#pragma once

#include <QFont>
#include <QRectF>
#include <memory>
#include <string>
#include <vector>

#include "roots/report/ReportDocument.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextLayout;

namespace tracelon {

class ReportPages {
 public:
  // What lies on a page.
  enum class What { Line, TableHeadings, TableRow, Picture, PageNumber };
  // Where, in the device's pixels from the corner of the page's printable
  // area: `block` is the block of the document (-1 for a page number),
  // `index` the row of a table (-1 for its headings), `text` the text laid
  // out and `line` its line (-1 where none).
  struct Placed {
    What what = What::Line;
    int page = 0;
    int block = -1;
    int index = -1;
    int text = -1;
    int line = -1;
    QRectF rect;
  };

  // Lays the document out for the device's page size and resolution.
  ReportPages(const ReportDocument& document, const QPaintDevice& device);
  ~ReportPages();
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

  int PageCount() const { return pages_; }
  // In the order they are painted, page by page.
  const std::vector<Placed>& Placements() const { return placed_; }
  // Where the blocks lie on every page: above the page number.
  QRectF Body() const { return body_; }
  // The text of a laid out line (of a title, heading, paragraph or caption).
  QString LineText(const Placed& placed) const;

  // Paints every page on `device`, starting a new page for each after the
  // first. False when the device would not be painted on or would not start
  // a page (a printer that failed).
  bool Paint(QPagedPaintDevice& device) const;

  // "Стр. 2 из 5".
  static QString PageNumberText(int page, int pages);

 private:
  struct Prepared;

  void Prepare(const QPaintDevice& device);
  // Lays out a text over the body's width, its lines one under another;
  // returns its index in texts_.
  int LayText(const std::string& text, const QFont& font, const QPaintDevice& device,
              double& height);
  void PrepareTable(const ReportTable& table, const QPaintDevice& device, Prepared& prepared) const;
  void PreparePicture(const ReportPicture& picture, const QPaintDevice& device,
                      Prepared& prepared) const;
  void Place();
  void PaintPlaced(QPainter& painter, const Placed& placed) const;

  const ReportDocument& document_;
  std::vector<Prepared> prepared_;
  std::vector<std::unique_ptr<QTextLayout>> texts_;
  std::vector<Placed> placed_;
  QRectF body_;
  double pageHeight_ = 0;
  double dotsPerPoint_ = 1;
  int pages_ = 0;
  QFont tableFont_;
  QFont headingFont_;
  QFont numberFont_;
};

}  // namespace tracelon
