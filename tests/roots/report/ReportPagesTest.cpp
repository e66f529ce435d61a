// The report on A4 pages: tables break between rows and repeat their
// headings, pictures go whole to the next page and are never cut, headings
// stay with what follows them, long texts break between lines, and every
// page carries its number.
#include "roots/report/ReportPages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfWriter>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "roots/report/ReportPdf.h"

namespace tracelon {
namespace {

using What = ReportPages::What;

ReportPicture Picture(int width, int height, const std::string& caption = "рисунок") {
  return {QSize(width, height),
          [width, height] {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
          },
          caption};
}

ReportTable Table(int rows) {
  ReportTable table;
  table.caption = "Таблица";
  table.headings = {"k", "a", "Метод\nДеления"};
  for (int row = 0; row < rows; ++row) {
    table.rows.push_back({std::to_string(row + 1), "-1,4142", "0,0001"});
  }
  return table;
}

// The report's pages on a PDF writer set up as the PDF file's.
class ReportPagesTest : public ::testing::Test {
 protected:
  ReportPagesTest() {
    buffer_.open(QIODevice::WriteOnly);
    writer_.setResolution(1200);
    writer_.setPageLayout(ReportPageLayout());
  }

  std::unique_ptr<ReportPages> Lay(const ReportDocument& document) {
    return std::make_unique<ReportPages>(document, writer_);
  }

  // Every placement lies inside the page: the blocks inside the body, the
  // numbers below it.
  static void ExpectInsideThePage(const ReportPages& pages) {
    const QRectF body = pages.Body();
    for (const ReportPages::Placed& placed : pages.Placements()) {
      ASSERT_GE(placed.page, 0);
      ASSERT_LT(placed.page, pages.PageCount());
      if (placed.what == What::PageNumber) {
        EXPECT_GE(placed.rect.top(), body.bottom());
        continue;
      }
      EXPECT_GE(placed.rect.top(), body.top() - 1e-6) << int(placed.what);
      EXPECT_LE(placed.rect.bottom(), body.bottom() + 1e-6) << int(placed.what);
      EXPECT_LE(placed.rect.right(), body.right() + 1e-6) << int(placed.what);
    }
  }

  QByteArray bytes_;
  QBuffer buffer_{&bytes_};
  QPdfWriter writer_{&buffer_};
};

TEST_F(ReportPagesTest, TablesBreakBetweenRowsAndRepeatTheirHeadings) {
  ReportDocument document;
  document.AddText("Перед таблицей");
  document.AddTable(Table(300));
  document.AddText("После таблицы");
  const auto pages = Lay(document);
  ASSERT_GT(pages->PageCount(), 3);
  ExpectInsideThePage(*pages);

  // Each row once, in order; on every page the table reaches, its headings
  // first and then rows only.
  int nextRow = 0;
  std::map<int, std::vector<const ReportPages::Placed*>> tableByPage;
  for (const ReportPages::Placed& placed : pages->Placements()) {
    if (placed.block != 1 || placed.what == What::Line) continue;
    tableByPage[placed.page].push_back(&placed);
    if (placed.what == What::TableRow) {
      EXPECT_EQ(placed.index, nextRow++);
    }
  }
  EXPECT_EQ(nextRow, 300);
  ASSERT_EQ(static_cast<int>(tableByPage.size()), pages->PageCount());
  for (const auto& [page, placed] : tableByPage) {
    ASSERT_GE(placed.size(), 2u) << "page " << page;
    EXPECT_EQ(placed.front()->what, What::TableHeadings) << "page " << page;
    for (size_t i = 1; i < placed.size(); ++i) EXPECT_EQ(placed[i]->what, What::TableRow);
    // Rows follow each other without gaps under the headings.
    for (size_t i = 1; i < placed.size(); ++i) {
      EXPECT_NEAR(placed[i]->rect.top(), placed[i - 1]->rect.bottom(), 1e-6);
    }
  }
  // A page breaks only where the next row would not fit.
  for (const auto& [page, placed] : tableByPage) {
    if (page + 1 == pages->PageCount()) break;
    const ReportPages::Placed& first = *tableByPage[page + 1][1];
    EXPECT_GT(placed.back()->rect.bottom() + first.rect.height(), pages->Body().bottom());
  }
}

TEST_F(ReportPagesTest, PicturesGoWholeToTheNextPageAndAreNeverCut) {
  ReportDocument document;
  // Enough text that the second picture no longer fits under it.
  for (int i = 0; i < 30; ++i) document.AddText("Строка текста " + std::to_string(i));
  document.AddPicture(Picture(550, 300, "поле графика"));
  document.AddPicture(Picture(800, 400, "диаграмма"));
  document.AddPicture(Picture(800, 400, "диаграмма"));
  document.AddPicture(Picture(4000, 9000, "больше страницы"));
  const auto pages = Lay(document);
  ExpectInsideThePage(*pages);

  const double dots = writer_.logicalDpiX() / 96.0;
  std::vector<const ReportPages::Placed*> pictures;
  for (const ReportPages::Placed& placed : pages->Placements()) {
    if (placed.what == What::Picture) pictures.push_back(&placed);
  }
  ASSERT_EQ(pictures.size(), 4u);
  const QSize sizes[] = {{550, 300}, {800, 400}, {800, 400}, {4000, 9000}};
  for (size_t i = 0; i < pictures.size(); ++i) {
    const QRectF& rect = pictures[i]->rect;
    // The shape kept; the size at 96 pixels to the inch where the page has
    // room for it, else smaller.
    EXPECT_NEAR(rect.width() / rect.height(), double(sizes[i].width()) / sizes[i].height(), 1e-3);
    const double natural = sizes[i].width() * dots;
    if (natural <= pages->Body().width()) {
      EXPECT_NEAR(rect.width(), natural, 1e-6) << i;
    } else {
      EXPECT_LT(rect.width(), natural) << i;
    }
    // Each caption on the picture's page, right under it.
    bool captioned = false;
    for (const ReportPages::Placed& placed : pages->Placements()) {
      if (placed.block == pictures[i]->block && placed.what == What::Line) {
        EXPECT_EQ(placed.page, pictures[i]->page);
        EXPECT_GE(placed.rect.top(), rect.bottom());
        captioned = true;
      }
    }
    EXPECT_TRUE(captioned) << i;
  }
  // The text fills the first page; the picture that would not fit under it
  // begins the next one.
  EXPECT_GT(pictures[1]->page, 0);
  EXPECT_EQ(pictures[3]->rect.top(), 0) << "the picture larger than a page has a page of its own";
}

TEST_F(ReportPagesTest, HeadingsStayWithWhatFollowsThem) {
  ReportDocument document;
  document.AddText("Начало");
  const auto first = Lay(document);
  // Text down to just above the bottom, then a heading with a table.
  const double lineHeight = first->Placements().front().rect.height();
  const int lines = static_cast<int>(first->Body().height() / lineHeight) - 3;
  std::string text = "строка";
  for (int i = 1; i < lines; ++i) text += "\nстрока";
  ReportDocument full;
  full.AddText(text);
  full.AddHeading("Отрезок 1: [-1,45; -1,4]");
  full.AddTable(Table(5));
  const auto pages = Lay(full);
  ExpectInsideThePage(*pages);
  int headingPage = -1;
  int tablePage = -1;
  for (const ReportPages::Placed& placed : pages->Placements()) {
    if (placed.block == 1) headingPage = placed.page;
    if (placed.block == 2 && placed.what == What::TableHeadings && tablePage < 0) {
      tablePage = placed.page;
    }
  }
  EXPECT_EQ(headingPage, 1);
  EXPECT_EQ(tablePage, 1);
}

TEST_F(ReportPagesTest, LongTextsBreakBetweenLinesAndEveryPageIsNumbered) {
  // A formula of many thousand characters without a blank.
  std::string formula;
  for (int i = 0; i < 12000; ++i) formula += "sin(x)+";
  ReportDocument document;
  document.AddTitle("Отчёт");
  document.AddText("F1(x) = " + formula + "x");
  const auto pages = Lay(document);
  ASSERT_GT(pages->PageCount(), 2);
  ExpectInsideThePage(*pages);
  // All of the text, in its lines.
  QString all;
  std::set<int> numbered;
  for (const ReportPages::Placed& placed : pages->Placements()) {
    if (placed.what == What::Line && placed.block == 1) all += pages->LineText(placed);
    if (placed.what == What::PageNumber) {
      EXPECT_TRUE(numbered.insert(placed.page).second);
    }
  }
  EXPECT_EQ(all, QString::fromStdString("F1(x) = " + formula + "x"));
  EXPECT_EQ(static_cast<int>(numbered.size()), pages->PageCount());
  EXPECT_EQ(ReportPages::PageNumberText(2, 5), QString("Стр. 2 из 5"));
}

}  // namespace
}  // namespace tracelon
