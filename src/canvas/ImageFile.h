// Pictures written whole or not at all: a PNG made in memory and saved as a
// whole file (SaveWholeFile), so that on any failure the old file is left as
// it was.
#pragma once

#include <string>

class QImage;

namespace tracelon {

// Writes `image` as PNG to `path` (UTF-8). False on failure, with `failure`
// the message for the user in Russian, as SaveWholeFile gives it.
bool SavePngFile(const QImage& image, const std::string& path, const std::string& what,
                 std::string& failure);

}  // namespace tracelon
