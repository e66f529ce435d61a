// The About box's picture: a small plot of a red and a blue curve with their
// crossings marked, drawn by the program.
#pragma once

#include <QImage>

namespace tracelon {

constexpr int AboutPictureWidth = 100;
constexpr int AboutPictureHeight = 129;

QImage DrawAboutPicture();

}  // namespace tracelon
