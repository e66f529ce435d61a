/*
 * Tracks which of the three favourites lists differ from their files and decides whether those
 * files may be written at all. ReadAll hands each list to the caller, which reports edits through
 * Changed and supplies the items again when WriteChanged asks for them. A failed read or a call to
 * KeepAsTheyAre sets kept_, which nothing resets; from then on WriteChanged returns at once and
 * TakeNotice supplies the explanation. The changed flags survive a failed write, so the next one
 * covers the same lists.
 */
#include "favourites/FavouritesFiles.h"

#include <exception>
#include <utility>

#include "favourites/FavouritesFile.h"
#include "favourites/FavouritesSave.h"
#include "numeric/Failures.h"

namespace tracelon {

namespace {

constexpr FavouritesList ReadOrder[] = {FavouritesList::form, FavouritesList::commin,
                                        FavouritesList::form1};
// Files are staged and then renamed in this order, so when a rename fails, those earlier in it are
// the ones to be put back.
constexpr FavouritesList WriteOrder[] = {FavouritesList::form, FavouritesList::form1,
                                         FavouritesList::commin};

// The enumerators count from 0 and index changed_, so a fourth list would need that array made
// larger.
std::size_t IndexOf(FavouritesList list) { return static_cast<std::size_t>(list); }

// FavouritesTooLargeText already ends in a full stop, while a system reason such as "Permission
// denied" does not; either way UnreadText gets one before its next sentence.
std::string Sentence(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string UnreadText(const std::string& path, const std::string& failure) {
  return "Избранное в этот раз не будет сохранено. При запуске не удалось прочитать файл \"" +
         path + "\": " + Sentence(failure) +
         " Чтобы не потерять того, что в нём есть, и не развести строки трёх файлов, ни один "
         "из файлов избранного не перезаписывается, пока программа работает.";
}

std::string NotSavedText(const std::string& failure, bool noneReplaced, bool last) {
  std::string text = "Избранное не сохранено. " + failure;
  if (noneReplaced) text += " Файлы избранного остались прежними.";
  text += last ? " Изменения избранного, не попавшие в файлы, потеряны."
               : " Записи остаются в окне «Избранное»: программа попробует сохранить их снова "
                 "при следующем изменении и при выходе.";
  return text;
}

}  // namespace

std::string HeldByAnotherProgramText(const std::string& dir, std::int64_t pid) {
  const std::string process = pid > 0 ? " (процесс " + std::to_string(pid) + ")" : "";
  return "Избранное в этот раз не будет сохранено: файлы избранного в папке \"" + dir +
         "\" держит другая запущенная программа Tracelon" + process +
         ". Чтобы не затереть её записи, эта программа их не перезаписывает: то, что вы добавите "
         "или удалите здесь, останется только до её закрытия.";
}

FavouritesFiles::FavouritesFiles(std::string dir) : dir_(std::move(dir)) {}

const char* FavouritesFiles::FileName(FavouritesList list) {
  switch (list) {
    case FavouritesList::form:
      return "form.sdd";
    case FavouritesList::form1:
      return "form1.sdd";
    case FavouritesList::commin:
      return "comm.sdd";
  }
  return "form.sdd";
}

const std::string& FavouritesFiles::Dir() const { return dir_; }

std::string FavouritesFiles::PathOf(FavouritesList list) const {
  std::string path = dir_;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + FileName(list);
}

void FavouritesFiles::ReadAll(const Loader& load) {
  for (FavouritesList list : ReadOrder) {
    const std::string path = PathOf(list);
    FavouritesItems items;
    try {
      items = ReadFavouritesItems(path);
    } catch (const std::exception& failure) {
      KeepAsTheyAre(UnreadText(path, failure.what()));
      throw;
    }
    load(list, std::move(items));
  }
}

void FavouritesFiles::KeepAsTheyAre(std::string notice) {
  if (kept_) return;
  kept_ = true;
  notice_ = std::move(notice);
}

bool FavouritesFiles::KeptAsTheyAre() const { return kept_; }

void FavouritesFiles::Changed(FavouritesList list) { changed_[IndexOf(list)] = true; }

bool FavouritesFiles::HasChanged(FavouritesList list) const { return changed_[IndexOf(list)]; }

std::string FavouritesFiles::TakeNotice() {
  bool anyChanged = false;
  for (bool changed : changed_) anyChanged = anyChanged || changed;
  // A call made before any list has changed returns empty without setting noticeGiven_, so the
  // notice is still there for the first change.
  if (!kept_ || noticeGiven_ || !anyChanged) return {};
  noticeGiven_ = true;
  return notice_;
}

void FavouritesFiles::WriteChanged(const Source& items, bool last) {
  if (kept_) return;
  FavouritesSave save;
  bool any = false;
  try {
    for (FavouritesList list : WriteOrder) {
      if (!HasChanged(list)) continue;
      save.Add(PathOf(list), items(list));
      any = true;
    }
    if (!any) return;
    save.Commit();
  } catch (const Exception& failure) {
    // LeftReplaced is empty when Add failed, since no file has been renamed yet, and when Commit
    // put back every file it had renamed; only then does the message say that the files stayed as
    // they were.
    throw EWriteError(NotSavedText(failure.what(), save.LeftReplaced().empty(), last));
  }
  changed_ = {};
}

}  // namespace tracelon
