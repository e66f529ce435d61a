// Files written whole or not at all: the bytes go to a temporary file beside
// the one named, which takes its place only once every byte is written and
// flushed to the disk. On any failure the old file is left as it was, no
// temporary file stays behind, and the user is told why in Russian. Every
// picture the program saves (the plot, the convergence chart), and every
// other file of bytes, is saved through here.
#pragma once

#include <QByteArray>
#include <string>

namespace tracelon {

// Writes `bytes` as the file at `path` (UTF-8). `what` names the thing saved
// in the accusative for the message ("график", "диаграмму"). False on
// failure, with `failure` the message for the user (SaveFailureText) and,
// where a file of that name was there before, that it has stayed as it was.
//
// Only a regular file is replaced: a folder, a pipe, a device or a socket of
// that name is refused with its own words, and so is a file without any
// write permission, even where the system would let this program (the
// superuser) replace it. A replaced file keeps its permissions (and its
// owner where the system allows it); a link keeps pointing at the file. The
// reason of a failure of the system is its own words: "No space left on
// device", "File too large", "Operation not permitted".
bool SaveWholeFile(const QByteArray& bytes, const std::string& path, const std::string& what,
                   std::string& failure);

// True where SaveWholeFile would refuse `path` before writing anything (no
// file name, a folder, a pipe, a device, a file without write permission),
// with `failure` its message; a caller that makes its bytes at some cost asks
// first.
bool SaveRefused(const std::string& path, const std::string& what, std::string& failure);

// "Не удалось сохранить <what> в файл «PATH»: <reason>."
std::string SaveFailureText(const std::string& what, const std::string& path,
                            const std::string& reason);

}  // namespace tracelon
