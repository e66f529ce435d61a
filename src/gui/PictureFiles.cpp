/*
 * Turns a request to save into a full path and a type index. A test's prompt or the dialog gives a
 * path, its extension settles the type, a missing extension is added, and the path's folder is
 * kept for the next dialog. The types given must not be empty, and each needs at least one
 * extension, because the first one is read unchecked.
 */
#include "gui/PictureFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace tracelon {

namespace {

using FileType = PictureFileChooser::FileType;

// The type whose extensions hold the path's, or -1.
int TypeOfSuffix(const std::vector<FileType>& types, const QString& path) {
  // Lower-cased, so "PLOT.PNG" matches "png"; the types must therefore list their extensions in
  // lower case.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix.isEmpty()) return -1;
  for (size_t type = 0; type < types.size(); ++type) {
    if (types[type].suffixes.contains(suffix)) return static_cast<int>(type);
  }
  return -1;
}

// The path with the suffix after a file name that has no extension ("plot",
// "second." give "plot.png", "second.png").
QString WithSuffix(const QString& path, const QString& suffix) {
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace

FileType PictureFileChooser::PngType() {
  return {QStringLiteral("Изображения PNG (*.png)"), {QStringLiteral("png")}};
}

PictureFileChooser::PictureFileChooser(QString title, QString fileName, std::vector<FileType> types)
    : title_(std::move(title)),
      fileName_(std::move(fileName)),
      types_(std::move(types)),
      folder_(QDir::currentPath()) {}

void PictureFileChooser::SetPrompt(Prompt prompt) { prompt_ = std::move(prompt); }

QString PictureFileChooser::Ask(QWidget* parent) {
  int chosen = 0;
  QString path = prompt_ ? prompt_(parent) : AskWithDialog(parent, chosen);
  // Cancelling leaves the type and the folder of the last answer as they were.
  if (path.isEmpty()) return path;
  const int named = TypeOfSuffix(types_, path);
  // A known extension outweighs the filter chosen: "plot.pdf" saved under a PNG filter counts as
  // PDF if that type is offered. An unknown one, as in "plot.v2", stays in the name and the filter
  // decides.
  type_ = named >= 0 ? named : chosen;
  path = WithSuffix(path, types_[static_cast<size_t>(type_)].suffixes.constFirst());
  folder_ = QFileInfo(path).absolutePath();
  return path;
}

QString PictureFileChooser::AskWithDialog(QWidget* parent, int& chosen) const {
  QStringList filters;
  for (const FileType& type : types_) filters << type.filter;
  QFileDialog dialog(parent, title_, folder_);
  dialog.setNameFilters(filters);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(types_.front().suffixes.constFirst());
  dialog.selectFile(QDir(folder_).filePath(fileName_));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const int type = static_cast<int>(filters.indexOf(filter));
    if (type < 0) return;
    const QString suffix = types_[static_cast<size_t>(type)].suffixes.constFirst();
    dialog.setDefaultSuffix(suffix);
    const QStringList typed = dialog.selectedFiles();
    if (typed.isEmpty()) return;
    const int named = TypeOfSuffix(types_, typed.constFirst());
    // With PDF newly chosen, "a.b.png" becomes "a.b.pdf". A name without a known extension is left
    // alone, since its ending may belong to the name.
    if (named >= 0 && named != type) {
      dialog.selectFile(QFileInfo(typed.constFirst()).completeBaseName() + QLatin1Char('.') +
                        suffix);
    }
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // A filter not found gives -1, which becomes the first type.
  chosen = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return dialog.selectedFiles().constFirst();
}

}  // namespace tracelon
