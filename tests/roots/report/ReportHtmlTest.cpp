// The report as one HTML page, read back with an XML parser: well formed,
// its texts as given, its tables with their headings, every picture inside
// the page as a PNG data URI of its size, and nothing fetched from elsewhere.
#include "roots/report/ReportHtml.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "HtmlElements.h"

namespace tracelon {
namespace {

QImage Pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  }
  return image;
}

using testing::DataPicture;
using testing::HtmlElement;
using testing::HtmlElements;
using testing::OutsideReferences;

TEST(ReportHtmlTest, OnePageWithItsPicturesInsideAndNothingFromElsewhere) {
  ReportDocument document;
  document.SetName("Отчёт: x<1 & \"y\"");
  document.AddTitle("Tracelon v.1.8: отчёт");
  document.AddText("F1(x) = x<1 & 'y' > \"2\"\nF2(x) = 2");
  ReportTable table;
  table.caption = "Результат (всего корней 2)";
  table.headings = {"X1", "Метод\nДеления"};
  table.rows = {{"-1,45", "-1,4145"}, {"1,4", "1,4145"}};
  document.AddTable(table);
  document.AddPicture({QSize(550, 300), [] { return Pattern(550, 300); }, "поле графика"});
  document.AddPicture({QSize(800, 400), [] { return Pattern(800, 400); }, "сходимость"});

  const QByteArray html = ReportHtml(document);
  ASSERT_TRUE(html.startsWith("<!DOCTYPE html>"));
  QString error;
  const std::vector<HtmlElement> elements = HtmlElements(html, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(OutsideReferences(elements), QStringList());

  QStringList texts;
  std::vector<const HtmlElement*> images;
  for (const HtmlElement& element : elements) {
    if (element.name == "img") images.push_back(&element);
    if (element.name == "title" || element.name == "h1" || element.name == "p" ||
        element.name == "caption" || element.name == "th" || element.name == "td") {
      texts << element.name + ": " + element.text;
    }
  }
  EXPECT_EQ(texts, QStringList({"title: Отчёт: x<1 & \"y\"", "h1: Tracelon v.1.8: отчёт",
                                "p: F1(x) = x<1 & 'y' > \"2\"F2(x) = 2",
                                "caption: Результат (всего корней 2)", "th: X1", "th: МетодДеления",
                                "td: -1,45", "td: -1,4145", "td: 1,4", "td: 1,4145"}));

  // Each picture the PNG of what it draws, pixel for pixel, at its size.
  ASSERT_EQ(images.size(), 2u);
  const QSize sizes[] = {{550, 300}, {800, 400}};
  for (size_t i = 0; i < images.size(); ++i) {
    const std::map<QString, QString>& attributes = images[i]->attributes;
    const QImage image = DataPicture(*images[i]).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image, Pattern(sizes[i].width(), sizes[i].height())) << i;
    EXPECT_EQ(attributes.at("width").toInt(), sizes[i].width());
    EXPECT_EQ(attributes.at("height").toInt(), sizes[i].height());
  }
  EXPECT_EQ(images[0]->attributes.at("alt"), "поле графика");
}

}  // namespace
}  // namespace tracelon
