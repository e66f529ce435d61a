// Whole device pixels per pixel of the windows. The windows' layouts are
// fixed to the pixel and the plot box shows each of its 550 x 300 pixels as a
// square of device pixels: both come out exact only when the screen's scale
// factor is a whole number. Qt rounds the factor it takes from the screen's
// dots per inch by its rounding policy, but not a factor given in the
// environment (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS): the program rounds
// those by the same policy before the application object is made.
#pragma once

#include <QByteArray>
#include <Qt>

namespace tracelon {

// The policy the program scales by: Round (1,5 becomes 2), unless
// QT_SCALE_FACTOR_ROUNDING_POLICY names another.
Qt::HighDpiScaleFactorRoundingPolicy ScaleRoundingPolicy();

// A scale factor rounded by `policy` as Qt rounds a screen's factor: never
// below 1, unchanged under PassThrough.
double RoundedScaleFactor(double factor, Qt::HighDpiScaleFactorRoundingPolicy policy);

// The text of QT_SCALE_FACTOR ("1.5") or QT_SCREEN_SCALE_FACTORS ("1.5",
// "1.5;2", "HDMI-1=1.5;DP-1=2") with every factor rounded by `policy`; what is
// no number stays as it is.
QByteArray RoundedScaleSetting(const QByteArray& setting,
                               Qt::HighDpiScaleFactorRoundingPolicy policy);

// Sets the rounding policy and rounds the factors of the environment. Called
// before the QApplication is made.
void UseWholeScaleFactors();

}  // namespace tracelon
