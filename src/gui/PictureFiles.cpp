/*
 * Asks where a picture should be saved and completes the answer to a usable path. Ask takes the
 * path from the prompt or from AskPicturePath, passes it through WithPngSuffix and keeps its
 * folder for the next call.
 */
#include "gui/PictureFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace tracelon {

namespace {

const char* const Filter = "Изображения PNG (*.png)";
const char* const Suffix = "png";

}  // namespace

PictureFileChooser::PictureFileChooser(QString title, QString fileName)
    : title_(std::move(title)), fileName_(std::move(fileName)), folder_(QDir::currentPath()) {}

void PictureFileChooser::SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }

QString PictureFileChooser::Ask(QWidget* parent) {
  QString path = prompt_ ? prompt_(parent) : AskPicturePath(parent, title_, fileName_, folder_);
  // A cancel returns before WithPngSuffix, which would turn the empty text into ".png", and leaves
  // the remembered folder as it was.
  if (path.isEmpty()) return path;
  path = WithPngSuffix(path);
  folder_ = QFileInfo(path).absolutePath();
  return path;
}

QString AskPicturePath(QWidget* parent, const QString& title, const QString& fileName,
                       const QString& folder) {
  QFileDialog dialog(parent, title, folder, QString::fromUtf8(Filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromLatin1(Suffix));
  dialog.selectFile(QDir(folder).filePath(fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString WithPngSuffix(const QString& path) {
  // An extension of another kind also counts: "plot.v2" comes back unchanged.
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  const QString suffix = QString::fromLatin1(Suffix);
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace tracelon
