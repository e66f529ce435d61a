/*
 * Encodes a picture as PNG into a byte array in memory and passes the finished bytes to
 * SaveWholeFile, so an encoding failure returns before the target path is touched.
 */
#include "canvas/ImageFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "canvas/WholeFile.h"

namespace tracelon {

bool SavePngFile(const QImage& image, const std::string& path, const std::string& what,
                 std::string& failure) {
  QByteArray bytes;
  // The buffer writes through this pointer, so `bytes` has to outlive it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    failure = "Не удалось сохранить " + what + " в файл «" + path +
              "»: изображение не удалось закодировать (" + writer.errorString().toStdString() +
              ").";
    return false;
  }
  return SaveWholeFile(bytes, path, what, failure);
}

}  // namespace tracelon
