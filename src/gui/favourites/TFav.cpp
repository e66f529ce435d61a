/*
 * Runs a window in which entry n is row n of three pick lists: two formulas and a comment.
 * FormCreate takes the directory's lock and fills the lists through files_; picking a row in one
 * list selects the same row in the others and copies the texts into the entry fields. Adding and
 * deleting change the lists first, then go through ListsChanged, which has them written. Creation,
 * destruction and the connected handlers run inside Guarded. FormCreate has to come before the
 * other handlers, because it makes files_.
 */
#include "gui/favourites/TFav.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <utility>

#include "favourites/FavouritesFile.h"
#include "favourites/FavouritesFiles.h"
#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/QtMessageSink.h"
#include "gui/WindowFrame.h"
#include "gui/WindowPlacer.h"
#include "gui/favourites/FavPickList.h"
#include "gui/favourites/FavouritesLock.h"
#include "messages/MessageBox.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

constexpr int ClientWidth = 247;
constexpr int ClientHeight = 271;
constexpr int ScreenLeft = 500;
constexpr int ScreenTop = 346;

FavPickList* MakePickList(QWidget* parent, const char* name, int top) {
  auto* list = new FavPickList(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setGeometry(8, top, 217, 22);
  return list;
}

// Sets the field's text only when it differs, so that its change handler runs
// only for a real change.
void SetChangedText(QLineEdit& field, const QString& text) {
  if (field.text() != text) field.setText(text);
}

}  // namespace

// The order matters: Connect needs the controls BuildControls makes, and FormCreate fills the
// lists, so it comes last. Since FormCreate is guarded, a failure to read still leaves a complete
// window.
TFav::TFav(QLineEdit* fni, QLineEdit* fni1, MessageSink* messages, QWidget* parent)
    : QWidget(parent, Qt::Tool), fni_(fni), fni1_(fni1), messages_(messages) {
  setObjectName(QStringLiteral("Fav"));
  AskForFrame(*this, {.closeBox = true});
  setWindowTitle(QStringLiteral("Избранное"));
  // An open favourites window does not keep the program running once its main window is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(ClientWidth, ClientHeight);
  move(ScreenLeft, ScreenTop);
  WindowPlacer::Place(*this, WindowPlacer::At({ScreenLeft, ScreenTop}));
  BuildControls();
  UseProgramFont(*this);
  Connect();
  Guarded([this] { FormCreate(); });
}

// Guarded because an exception leaving a destructor would end the program. The lists are still
// alive here: Qt deletes child widgets only after this body, in the base class.
TFav::~TFav() {
  Guarded([this] { FormDestroy(); });
}

void TFav::BuildControls() {
  GroupBox1_ = PlaceGroup(this, "GroupBox1", QStringLiteral("Избранное"), QRect(8, 16, 233, 113));
  Label1_ = PlaceLabel(GroupBox1_, "Label1", QStringLiteral("Формула 1:"), 8, 16, 78);
  fr1_ = PlaceEdit(GroupBox1_, "fr1", QString(), QRect(80, 13, 145, 19), {Label1_});
  Label3_ = PlaceLabel(GroupBox1_, "Label3", QStringLiteral("Формула 2:"), 8, 37, 78);
  fr2_ = PlaceEdit(GroupBox1_, "fr2", QString(), QRect(80, 35, 145, 19), {Label3_});
  Label2_ = PlaceLabel(GroupBox1_, "Label2", QStringLiteral("Коментарий:"), 8, 59, 78);
  comm_ = PlaceEdit(GroupBox1_, "comm", QString(), QRect(80, 57, 145, 19), {Label2_});
  addf_ = PlaceButton(GroupBox1_, "addf", QStringLiteral("Добавить"), QRect(24, 83, 75, 25));
  del_ = PlaceButton(GroupBox1_, "del", QStringLiteral("Удалить"), QRect(136, 83, 75, 25));

  GroupBox2_ = PlaceGroup(this, "GroupBox2", QStringLiteral("Вставить"), QRect(8, 136, 233, 97));
  commin_ = MakePickList(GroupBox2_, "commin", 16);
  form_ = MakePickList(GroupBox2_, "form", 40);
  form1_ = MakePickList(GroupBox2_, "form1", 64);
  // No label stands beside the lists: they are named after their group and
  // the fields above whose texts they keep.
  commin_->setAccessibleName(QStringLiteral("Вставить: коментарий"));
  form_->setAccessibleName(QStringLiteral("Вставить: формула 1"));
  form1_->setAccessibleName(QStringLiteral("Вставить: формула 2"));

  Button1_ = PlaceButton(this, "Button1", QStringLiteral("OK"), QRect(24, 240, 75, 25));
  Button2_ = PlaceButton(this, "Button2", QStringLiteral("Закрыть"), QRect(152, 240, 75, 25));

  Label4_ = PlaceLabel(this, "Label4", QStringLiteral("Всего в избранном:"), 8, 0, 8 + 101);
  // A width of 101 ends the caption at x = 109, three pixels before the count at x = 112.
  Label4_->resize(101, 13);
  tot_ = PlaceLabel(this, "tot", QString(), 112, 0);
}

void TFav::Connect() {
  auto onClick = [this](QPushButton* button, void (TFav::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(addf_, &TFav::addfClick);
  onClick(del_, &TFav::delClick);
  onClick(Button1_, &TFav::Button1Click);
  onClick(Button2_, &TFav::Button2Click);
  // Only the user's choice: selecting from the program raises no change.
  auto onChoice = [this](FavPickList* list, void (TFav::*handler)()) {
    // activated also fires when the user picks the row already selected, so choosing it again
    // refills the entry fields.
    connect(list, &QComboBox::activated, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onChoice(form_, &TFav::formChange);
  onChoice(form1_, &TFav::form1Change);
  onChoice(commin_, &TFav::comminChange);
}

void TFav::Guarded(const std::function<void()>& handler) { RunGuarded(Messages(), handler); }

MessageSink& TFav::Messages() { return messages_ != nullptr ? *messages_ : WindowMessages(); }

// This happens at every activation, so coming back from another window replaces what was typed in
// the entry fields. The event still goes on to QWidget.
bool TFav::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Guarded([this] { FormActivate(); });
  return QWidget::event(event);
}

void TFav::ShowWindow() { ShowInFront(*this); }

FavPickList& TFav::ListOf(FavouritesList list) {
  switch (list) {
    case FavouritesList::form:
      return *form_;
    case FavouritesList::form1:
      return *form1_;
    case FavouritesList::commin:
      return *commin_;
  }
  return *form_;
}

// Keeps the three lists on one row. A list too short for `index` ends up with no selection: with
// index 4, a list of five items selects its last one and a list of three selects none.
void TFav::SelectEntry(int index) {
  form_->Select(index);
  form1_->Select(index);
  commin_->Select(index);
}

void TFav::ShowSelection() {
  fr1_->setText(form_->SelectedText());
  fr2_->setText(form1_->SelectedText());
  comm_->setText(commin_->SelectedText());
}

// Counts the rows of the first formula list alone. The label is resized because it was created
// empty and the number can gain a digit, as from 9 to 10.
void TFav::ShowCount() {
  tot_->setText(QString::fromStdString(IntegerToText(form_->count())));
  tot_->adjustSize();
}

// All lists are marked before the one write, and the notice is shown ahead of it, so a write that
// throws cannot swallow the notice.
void TFav::ListsChanged(const std::vector<FavouritesList>& lists) {
  if (!files_) return;
  for (FavouritesList list : lists) files_->Changed(list);
  if (const std::string notice = files_->TakeNotice(); !notice.empty())
    Messages().ShowMessageBox(notice, MessageKind::Warning);
  WriteChanged(false);
}

// Needs files_; both callers test it first. The lambda's written-out return type matters: a
// deduced one would return a copy of the items instead of a reference to the list's own.
void TFav::WriteChanged(bool last) {
  files_->WriteChanged(
      [this](FavouritesList list) -> const FavouritesItems& { return ListOf(list).Texts(); }, last);
}

// --- the handlers ---

void TFav::FormCreate() {
  try {
    FavDir = std::filesystem::current_path().string();
  } catch (const std::filesystem::filesystem_error& failure) {
    // The working directory was deleted: nothing is read, and nothing can be
    // kept.
    const std::string reason = failure.code().message();
    // files_ is made even without a directory, because addfClick and ListsChanged work through it.
    // The throw below then leaves the lists empty and lock_ null.
    files_ = std::make_unique<FavouritesFiles>(std::string());
    files_->KeepAsTheyAre(NoWorkingDirectoryNotice(reason));
    throw EFOpenError(NoWorkingDirectoryText(reason));
  }
  files_ = std::make_unique<FavouritesFiles>(FavDir);
  lock_ = std::make_unique<FavouritesLock>(FavDir);
  // If none of the three cases holds, the lock file could not be made; the lists are then read
  // without recovery and without a reason to keep the files.
  if (lock_->HeldByAnother()) {
    files_->KeepAsTheyAre(HeldByAnotherProgramText(FavDir, lock_->OtherProcess(), lock_->Path()));
  } else if (lock_->BlockedByAFolder()) {
    files_->KeepAsTheyAre(LockIsAFolderText(lock_->Path()));
  } else if (lock_->Held()) {
    // Recovery runs only under the lock, since a half-done save could otherwise belong to a
    // program still writing. It comes before ReadAll so that the lists show the recovered files.
    const FavouritesFiles::RecoveryNotice notice = files_->Recover();
    if (!notice.text.empty())
      Messages().ShowMessageBox(notice.text,
                                notice.warning ? MessageKind::Warning : MessageKind::Information);
  }
  files_->ReadAll([this](FavouritesList list, FavouritesItems items) {
    ListOf(list).SetItems(std::move(items));
  });
  // SetItems leaves nothing selected, so the first entry is chosen here; an empty list stays
  // without a selection.
  SelectEntry(0);
}

void TFav::FormActivate() {
  fr1_->setText(fni_->text());
  fr2_->setText(fni1_->text());
  comm_->clear();
  ShowCount();
}

void TFav::FormDestroy() {
  // The lock goes last, after the files, also when writing them fails.
  const std::unique_ptr<FavouritesLock> lock = std::move(lock_);
  FavDir.clear();
  // files_ is null if FormCreate failed before making it.
  if (files_) WriteChanged(true);
}

void TFav::addfClick() {
  // An entry whose file the next start could not read is refused.
  for (auto [list, edit] :
       {std::pair{FavouritesList::form, fr1_}, std::pair{FavouritesList::form1, fr2_},
        std::pair{FavouritesList::commin, comm_}}) {
    // All three texts are tested before any is added, so a refusal leaves every list unchanged and
    // the rows still matching.
    if (!FitsAfterAppend(ListOf(list).Texts(), edit->text().toStdString())) {
      Messages().ShowMessageBox(FavouritesAddRefusedText(files_->PathOf(list)),
                                MessageKind::Warning);
      return;
    }
  }
  form_->addItem(fr1_->text());
  form1_->addItem(fr2_->text());
  commin_->addItem(comm_->text());
  // Each list selects its own last row, so the new texts show even if the lengths differ: lists of
  // 5, 5 and 3 items select rows 5, 5 and 3, counted from 0.
  form_->Select(form_->count() - 1);
  form1_->Select(form1_->count() - 1);
  commin_->Select(commin_->count() - 1);
  ShowCount();
  ListsChanged({FavouritesList::form, FavouritesList::form1, FavouritesList::commin});
}

void TFav::delClick() {
  std::vector<FavouritesList> changed;
  for (FavouritesList list :
       {FavouritesList::form, FavouritesList::form1, FavouritesList::commin}) {
    FavPickList& items = ListOf(list);
    // A list with no selection loses nothing and is not reported as changed.
    if (items.currentIndex() < 0) continue;
    items.removeItem(items.currentIndex());
    changed.push_back(list);
  }
  // Brings the lists back to a common row after the removals; lists that became empty select none.
  // The entry fields keep their texts.
  SelectEntry(0);
  ShowCount();
  ListsChanged(changed);
}

// The chosen row is already current in form_; SelectEntry makes the other two follow. Selecting
// from code raises no activated signal, so this does not call itself again.
void TFav::formChange() {
  SelectEntry(form_->currentIndex());
  ShowSelection();
}

void TFav::form1Change() {
  SelectEntry(form1_->currentIndex());
  ShowSelection();
}

// A comment on a row beyond the formula lists clears both formula fields.
void TFav::comminChange() {
  SelectEntry(commin_->currentIndex());
  ShowSelection();
}

// Takes the pair from the lists, not from the entry fields, so text typed there but not added is
// ignored. Without a selection the main window's fields become empty.
void TFav::Button1Click() {
  SetChangedText(*fni_, form_->SelectedText());
  SetChangedText(*fni1_, form1_->SelectedText());
  close();
}

// Closing only hides the window, as nothing here asks for deletion on close; the lists and the
// lock live on until the destructor.
void TFav::Button2Click() { close(); }

}  // namespace tracelon
