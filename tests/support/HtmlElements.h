// An HTML page written as XHTML read back with an XML parser: every element
// with its attributes and its own text, and what a browser would fetch.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <map>
#include <vector>

namespace tracelon::testing {

struct HtmlElement {
  QString name;
  std::map<QString, QString> attributes;
  QString text;
};

// The elements in document order; `error` the parser's message for a page
// that is not well formed.
inline std::vector<HtmlElement> HtmlElements(const QByteArray& html, QString& error) {
  std::vector<HtmlElement> elements;
  std::vector<size_t> open;
  QXmlStreamReader reader(html);
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      HtmlElement element{reader.name().toString(), {}, {}};
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        element.attributes[attribute.name().toString()] = attribute.value().toString();
      }
      elements.push_back(element);
      open.push_back(elements.size() - 1);
    } else if (reader.isEndElement()) {
      open.pop_back();
    } else if (reader.isCharacters() && !open.empty()) {
      elements[open.back()].text += reader.text();
    }
  }
  if (reader.hasError()) error = reader.errorString();
  return elements;
}

// What of the page points elsewhere: elements that load something, address
// attributes, sources that are not PNG data and styles with url(); empty
// for a page that stands on its own.
inline QStringList OutsideReferences(const std::vector<HtmlElement>& elements) {
  QStringList found;
  for (const HtmlElement& element : elements) {
    for (const char* loader : {"link", "script", "iframe", "object", "embed", "base"}) {
      if (element.name == QLatin1String(loader)) found << element.name;
    }
    for (const auto& [name, value] : element.attributes) {
      if (name == "href" || name == "srcset" || name == "action" || name == "data") found << name;
      if (name == "src" && !value.startsWith("data:image/png;base64,")) found << "src " + value;
    }
    if (element.name == "style" && element.text.contains("url(")) found << "url() in a style";
  }
  return found;
}

// The picture of an img element's PNG data URI (null when it has none).
inline QImage DataPicture(const HtmlElement& image) {
  const auto source = image.attributes.find("src");
  const QString prefix = QStringLiteral("data:image/png;base64,");
  if (source == image.attributes.end() || !source->second.startsWith(prefix)) return {};
  const QByteArray data = QByteArray::fromBase64(source->second.mid(prefix.size()).toLatin1());
  if (!data.startsWith("\x89PNG")) return {};
  return QImage::fromData(data, "PNG");
}

}  // namespace tracelon::testing
