/*
 * Saves a byte array through QSaveFile, which fills a temporary file and puts it in the target's
 * place on commit. An empty name and a folder are refused before any file is made; after that
 * open, write with flush, and commit each report a failure through the same message format, with
 * the system's words added where there are some.
 */
#include "canvas/WholeFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace tracelon {

namespace {

std::string WithSystemWords(const char* text, const QString& words) {
  std::string result = text;
  if (!words.isEmpty()) result += " (" + words.toStdString() + ")";
  return result;
}

}  // namespace

bool SaveWholeFile(const QByteArray& bytes, const std::string& path, const std::string& what,
                   std::string& failure) {
  const QString name = QString::fromStdString(path);
  // Noted before anything is written, because the failure message speaks of the file that was
  // there at the start.
  const bool existed = !name.isEmpty() && QFileInfo::exists(name);
  const auto fail = [&](const std::string& reason) {
    failure = "Не удалось сохранить " + what + " в файл «" + path + "»: " + reason + ".";
    if (existed && !QFileInfo(name).isDir()) failure += " Прежний файл остался без изменений.";
    return false;
  };
  if (name.isEmpty()) return fail("не указано имя файла");
  if (QFileInfo(name).isDir()) return fail("это папка, а не файл");
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    return fail(WithSystemWords("файл не удалось создать", file.errorString()));
  }
  // The last buffered bytes are flushed here and checked: commit() would
  // rename the temporary file even when that flush failed.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    // Copied before cancelWriting(), which sets an error text of its own.
    const QString words = file.errorString();
    file.cancelWriting();
    return fail(WithSystemWords("файл не удалось записать", words));
  }
  if (!file.commit()) return fail(WithSystemWords("файл не удалось записать", file.errorString()));
  return true;
}

}  // namespace tracelon
