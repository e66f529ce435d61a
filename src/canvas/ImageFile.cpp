#include "canvas/ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "canvas/WholeFile.h"

namespace tracelon {

bool SavePngFile(const QImage& image, const std::string& path, const std::string& what,
                 std::string& failure) {
  if (SaveRefused(path, what, failure)) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    failure = SaveFailureText(
        what, path,
        "картинку не удалось записать в формате PNG (" + writer.errorString().toStdString() + ")");
    return false;
  }
  return SaveWholeFile(png, path, what, failure);
}

}  // namespace tracelon
