// Pictures written whole or not at all: a PNG is encoded in memory and saved
// by SaveWholeFile (WholeFile.h): on any failure the old file is left as it
// was and no temporary file stays behind.
#pragma once

#include <string>

class QImage;

namespace tracelon {

// Writes `image` as PNG to `path` (UTF-8). False on failure, with `failure`
// the message for the user in Russian: "Не удалось сохранить <what> в файл
// «PATH»: <reason>." (no name, a folder, a file that could not be made or
// written, with the system's words in parentheses), and, where a file of that
// name was there before, that it has stayed as it was.
bool SavePngFile(const QImage& image, const std::string& path, const std::string& what,
                 std::string& failure);

}  // namespace tracelon
