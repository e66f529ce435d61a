// Where the windows save their pictures (the plot box, the convergence
// chart): Qt's own file dialog, in the user's language on every desktop.
#pragma once

#include <QString>

class QWidget;

namespace tracelon {

// The dialog titled `title` with the filter "Изображения PNG (*.png)",
// opened in `folder` with `fileName` proposed; the path chosen, or an empty
// text when cancelled.
QString AskPicturePath(QWidget* parent, const QString& title, const QString& fileName,
                       const QString& folder);

// The path with ".png" after a file name that has no extension ("plot",
// "second." give "plot.png", "second.png").
QString WithPngSuffix(const QString& path);

}  // namespace tracelon
