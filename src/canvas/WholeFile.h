// Files written whole or not at all: the bytes go to a temporary file beside
// the one named, which replaces it only once every byte is written and
// flushed. On any failure the old file is left as it was and no temporary
// file stays behind. The pictures and the reports are saved this way.
#pragma once

#include <string>

class QByteArray;

namespace tracelon {

// Writes `bytes` to `path` (UTF-8). False on failure, with `failure` the
// message for the user in Russian: "Не удалось сохранить <what> в файл
// «PATH»: <reason>." (no name, a folder, a file that could not be made or
// written, with the system's words in parentheses), and, where a file of that
// name was there before, that it has stayed as it was.
bool SaveWholeFile(const QByteArray& bytes, const std::string& path, const std::string& what,
                   std::string& failure);

}  // namespace tracelon
