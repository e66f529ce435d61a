/*
 * Writes the document as one string of XHTML: the head with the name and the style, then each
 * block in order as the element of its kind. Every helper appends to the same byte array, so the
 * order of calls is the order on the page. Texts from the document pass through Escaped, while
 * tags and the style are appended raw. Pictures are drawn one at a time as they are reached, and
 * are embedded as base64 PNG.
 */
#include "roots/report/ReportHtml.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <string>

namespace tracelon {

namespace {

// Goes into the XML page unescaped, so it must hold no "<" or "&".
const char* const Style =
    "body { font-size: 10pt; margin: 2em; color: #000; background: #fff; }\n"
    "h1 { font-size: 16pt; } h2 { font-size: 13pt; margin-top: 1.4em; } "
    "h3 { font-size: 11pt; }\n"
    "h1, h2, h3 { break-after: avoid; page-break-after: avoid; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0; font-size: 9pt; }\n"
    "caption { text-align: left; font-weight: bold; font-size: 10pt; padding-bottom: 0.3em; }\n"
    "th, td { border: 0.5pt solid #606060; padding: 1.5pt 3pt; }\n"
    "th { background: #eeeeee; text-align: center; }\n"
    "td { text-align: right; } td.text { text-align: left; }\n"
    "thead { display: table-header-group; }\n"
    "tr, figure, img { break-inside: avoid; page-break-inside: avoid; }\n"
    "figure { margin: 0.8em 0; } img { max-width: 100%; height: auto; }\n"
    "figcaption { font-size: 9pt; font-style: italic; }\n"
    "@page { size: A4; margin: 15mm 15mm 12mm 20mm; "
    "@bottom-center { content: \"Стр. \" counter(page) \" из \" counter(pages); } }\n";

// The text with &, <, > and quotes written as entities; line breaks as <br/>.
void Escaped(QByteArray& out, const std::string& text, bool breaks) {
  // Works byte by byte on UTF-8: the bytes of a Cyrillic letter are all above the ASCII range, so
  // none is taken for a markup character.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\n':
        // A tag may not stand in an attribute or in <title>, so there, with `breaks` false, a line
        // break becomes a space.
        out += breaks ? "<br/>" : " ";
        break;
      default:
        out += c;
    }
  }
}

// Only `text` is escaped; `tag` must be a plain element name.
void Element(QByteArray& out, const char* tag, const std::string& text) {
  out += '<';
  out += tag;
  out += '>';
  Escaped(out, text, true);
  out += "</";
  out += tag;
  out += ">\n";
}

void Table(QByteArray& out, const ReportTable& table) {
  out += "<table>\n";
  // XHTML wants the caption as the first child of its table, so it comes before the headings.
  if (!table.caption.empty()) Element(out, "caption", table.caption);
  out += "<thead><tr>";
  for (const std::string& heading : table.headings) {
    out += "<th>";
    Escaped(out, heading, true);
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const auto& row : table.rows) {
    out += "<tr>";
    for (size_t column = 0; column < row.size(); ++column) {
      out += table.IsTextColumn(column) ? "<td class=\"text\">" : "<td>";
      Escaped(out, row[column], true);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void Picture(QByteArray& out, const ReportPicture& picture) {
  // Stays empty when the picture has no `draw`; the figure is still written, with its size and
  // caption.
  QByteArray png;
  if (picture.draw) {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(picture.draw());
  }
  out += "<figure><img src=\"data:image/png;base64,";
  // Base64 uses letters, digits, "+", "/" and "=", so it needs no escaping inside the attribute.
  out += png.toBase64();
  out += "\" width=\"" + QByteArray::number(picture.size.width()) + "\" height=\"" +
         QByteArray::number(picture.size.height()) + "\" alt=\"";
  // The caption is written twice: here as the alternative text, on one line, and below as the
  // visible caption with its line breaks.
  Escaped(out, picture.caption, false);
  out += "\"/>";
  if (!picture.caption.empty()) {
    out += "<figcaption>";
    Escaped(out, picture.caption, true);
    out += "</figcaption>";
  }
  out += "</figure>\n";
}

}  // namespace

QByteArray ReportHtml(const ReportDocument& document) {
  QByteArray out;
  out +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n<title>";
  Escaped(out, document.Name(), false);
  out += "</title>\n<style>\n";
  // The font family is written apart from Style because it comes from the constant shared with the
  // page layout.
  out += "body { font-family: \"";
  out += ReportFontFamily;
  out += "\", sans-serif; }\n";
  out += Style;
  out += "</style>\n</head>\n<body>\n";
  for (const ReportDocument::Block& block : document.Blocks()) {
    switch (block.kind) {
      case ReportDocument::Kind::Title:
        Element(out, "h1", block.text);
        break;
      case ReportDocument::Kind::Heading:
        Element(out, "h2", block.text);
        break;
      case ReportDocument::Kind::Subheading:
        Element(out, "h3", block.text);
        break;
      case ReportDocument::Kind::Text:
        Element(out, "p", block.text);
        break;
      case ReportDocument::Kind::Table:
        Table(out, block.table);
        break;
      case ReportDocument::Kind::Picture:
        Picture(out, block.picture);
        break;
    }
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tracelon
