// Where the windows save their files (the plot box and the convergence chart
// as pictures, the reports as PDF or HTML): Qt's own file dialog, in the
// user's language on every desktop.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace tracelon {

// The file a window saves to. Asks by the file dialog (or by a prompt a test
// puts in), adds the extension of the type chosen to a name without one, and
// remembers the folder of the last file saved while the program runs.
class PictureFileChooser {
 public:
  // A type of file the dialog offers: its filter as the dialog lists it, and
  // the extensions of its files, the first given to a name without one.
  struct FileType {
    QString filter;
    QStringList suffixes;
  };
  // "Изображения PNG (*.png)".
  static FileType PngType();

  // The dialog's title, the file name it proposes and the types it offers,
  // the first chosen at first; PNG pictures unless told.
  PictureFileChooser(QString title, QString fileName, std::vector<FileType> types = {PngType()});

  // Asks for the file; an empty prompt puts the dialog back.
  using Prompt = std::function<QString(QWidget* parent)>;
  void SetPrompt(Prompt prompt);

  // The path to save to, or an empty text when cancelled.
  QString Ask(QWidget* parent);
  // The type of the last path asked, an index of the types: the type whose
  // extension the name has, else the one chosen in the dialog (the first for
  // a prompt's name). Choosing another type in the dialog gives a name with
  // the extension of one type that of the other.
  int Type() const { return type_; }

  // Where the dialog opens: the folder of the last path asked, at first the
  // working directory.
  const QString& Folder() const { return folder_; }

 private:
  // The dialog; the path chosen (empty when cancelled) and the type chosen.
  QString AskWithDialog(QWidget* parent, int& chosen) const;

  QString title_;
  QString fileName_;
  std::vector<FileType> types_;
  QString folder_;
  Prompt prompt_;
  int type_ = 0;
};

}  // namespace tracelon
