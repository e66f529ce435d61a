// Where the windows save their pictures (the plot box, the convergence
// chart): Qt's own file dialog, in the user's language on every desktop.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tracelon {

// The file a window saves its picture to. Asks by the file dialog below (or
// by a prompt a test puts in), adds ".png" to a name without an extension,
// and remembers the folder of the last picture saved while the program runs.
class PictureFileChooser {
 public:
  // The dialog's title and the file name it proposes.
  PictureFileChooser(QString title, QString fileName);

  // Asks for the file; an empty prompt puts the dialog back.
  using Prompt = std::function<QString(QWidget* parent)>;
  void SetPrompt(Prompt prompt);

  // The path to save to, or an empty text when cancelled.
  QString Ask(QWidget* parent);

  // Where the dialog opens: the folder of the last path asked, at first the
  // working directory.
  const QString& Folder() const { return folder_; }

 private:
  QString title_;
  QString fileName_;
  QString folder_;
  Prompt prompt_;
};

// The dialog titled `title` with the filter "Изображения PNG (*.png)",
// opened in `folder` with `fileName` proposed; the path chosen, or an empty
// text when cancelled.
QString AskPicturePath(QWidget* parent, const QString& title, const QString& fileName,
                       const QString& folder);

// The path with ".png" after a file name that has no extension ("plot",
// "second." give "plot.png", "second.png").
QString WithPngSuffix(const QString& path);

}  // namespace tracelon
