#include "gui/favourites/TFav.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <utility>

#include "favourites/FavouritesFiles.h"
#include "gui/FormControls.h"
#include "gui/QtMessageSink.h"
#include "gui/favourites/FavPickList.h"
#include "gui/favourites/FavouritesLock.h"
#include "messages/MessageBox.h"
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

TFav::TFav(QLineEdit* fni, QLineEdit* fni1, MessageSink* messages, QWidget* parent)
    : QWidget(parent, Qt::Tool), fni_(fni), fni1_(fni1), messages_(messages) {
  setObjectName(QStringLiteral("Fav"));
  setWindowTitle(QStringLiteral("Избранное"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(ClientWidth, ClientHeight);
  move(ScreenLeft, ScreenTop);
  BuildControls();
  Connect();
  Guarded([this] { FormCreate(); });
}

TFav::~TFav() {
  Guarded([this] { FormDestroy(); });
}

void TFav::BuildControls() {
  GroupBox1 = PlaceGroup(this, "GroupBox1", QStringLiteral("Избранное"), QRect(8, 16, 233, 113));
  Label1 = PlaceLabel(GroupBox1, "Label1", QStringLiteral("Формула 1:"), 8, 16, 78);
  fr1 = PlaceEdit(GroupBox1, "fr1", QString(), QRect(80, 13, 145, 19));
  Label3 = PlaceLabel(GroupBox1, "Label3", QStringLiteral("Формула 2:"), 8, 37, 78);
  fr2 = PlaceEdit(GroupBox1, "fr2", QString(), QRect(80, 35, 145, 19));
  Label2 = PlaceLabel(GroupBox1, "Label2", QStringLiteral("Коментарий:"), 8, 59, 78);
  comm = PlaceEdit(GroupBox1, "comm", QString(), QRect(80, 57, 145, 19));
  addf = PlaceButton(GroupBox1, "addf", QStringLiteral("Добавить"), QRect(24, 83, 75, 25));
  del = PlaceButton(GroupBox1, "del", QStringLiteral("Удалить"), QRect(136, 83, 75, 25));

  GroupBox2 = PlaceGroup(this, "GroupBox2", QStringLiteral("Вставить"), QRect(8, 136, 233, 97));
  commin = MakePickList(GroupBox2, "commin", 16);
  form = MakePickList(GroupBox2, "form", 40);
  form1 = MakePickList(GroupBox2, "form1", 64);

  Button1 = PlaceButton(this, "Button1", QStringLiteral("OK"), QRect(24, 240, 75, 25));
  Button2 = PlaceButton(this, "Button2", QStringLiteral("Закрыть"), QRect(152, 240, 75, 25));

  Label4 = PlaceLabel(this, "Label4", QStringLiteral("Всего в избранном:"), 8, 0, 8 + 101);
  Label4->resize(101, 13);
  tot = PlaceLabel(this, "tot", QString(), 112, 0);
}

void TFav::Connect() {
  auto onClick = [this](QPushButton* button, void (TFav::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(addf, &TFav::addfClick);
  onClick(del, &TFav::delClick);
  onClick(Button1, &TFav::Button1Click);
  onClick(Button2, &TFav::Button2Click);
  // Only the user's choice: selecting from the program raises no change.
  auto onChoice = [this](FavPickList* list, void (TFav::*handler)()) {
    connect(list, &QComboBox::activated, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onChoice(form, &TFav::formChange);
  onChoice(form1, &TFav::form1Change);
  onChoice(commin, &TFav::comminChange);
}

void TFav::Guarded(const std::function<void()>& handler) { RunGuarded(Messages(), handler); }

MessageSink& TFav::Messages() { return messages_ != nullptr ? *messages_ : WindowMessages(); }

bool TFav::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Guarded([this] { FormActivate(); });
  return QWidget::event(event);
}

void TFav::ShowWindow() { ShowInFront(*this); }

FavPickList& TFav::ListOf(FavouritesList list) {
  switch (list) {
    case FavouritesList::form:
      return *form;
    case FavouritesList::form1:
      return *form1;
    case FavouritesList::commin:
      return *commin;
  }
  return *form;
}

void TFav::SelectEntry(int index) {
  form->Select(index);
  form1->Select(index);
  commin->Select(index);
}

void TFav::ShowSelection() {
  fr1->setText(form->SelectedText());
  fr2->setText(form1->SelectedText());
  comm->setText(commin->SelectedText());
}

void TFav::ShowCount() {
  tot->setText(QString::fromStdString(IntegerToText(form->count())));
  tot->adjustSize();
}

void TFav::ListsChanged(const std::vector<FavouritesList>& lists) {
  if (!files_) return;
  for (FavouritesList list : lists) files_->Changed(list);
  if (const std::string notice = files_->TakeNotice(); !notice.empty())
    Messages().ShowMessageBox(notice, MessageKind::Warning);
  WriteChanged(false);
}

void TFav::WriteChanged(bool last) {
  files_->WriteChanged(
      [this](FavouritesList list) -> const FavouritesItems& { return ListOf(list).Texts(); }, last);
}

// --- the handlers ---

void TFav::FormCreate() {
  FavDir = std::filesystem::current_path().string();
  files_ = std::make_unique<FavouritesFiles>(FavDir);
  lock_ = std::make_unique<FavouritesLock>(FavDir);
  if (lock_->HeldByAnother())
    files_->KeepAsTheyAre(HeldByAnotherProgramText(FavDir, lock_->OtherProcess()));
  files_->ReadAll([this](FavouritesList list, FavouritesItems items) {
    ListOf(list).SetItems(std::move(items));
  });
  SelectEntry(0);
}

void TFav::FormActivate() {
  fr1->setText(fni_->text());
  fr2->setText(fni1_->text());
  comm->clear();
  ShowCount();
}

void TFav::FormDestroy() {
  // The lock goes last, after the files, also when writing them fails.
  const std::unique_ptr<FavouritesLock> lock = std::move(lock_);
  FavDir.clear();
  if (files_) WriteChanged(true);
}

void TFav::addfClick() {
  form->addItem(fr1->text());
  form1->addItem(fr2->text());
  commin->addItem(comm->text());
  form->Select(form->count() - 1);
  form1->Select(form1->count() - 1);
  commin->Select(commin->count() - 1);
  ShowCount();
  ListsChanged({FavouritesList::form, FavouritesList::form1, FavouritesList::commin});
}

void TFav::delClick() {
  std::vector<FavouritesList> changed;
  for (FavouritesList list :
       {FavouritesList::form, FavouritesList::form1, FavouritesList::commin}) {
    FavPickList& items = ListOf(list);
    if (items.currentIndex() < 0) continue;
    items.removeItem(items.currentIndex());
    changed.push_back(list);
  }
  SelectEntry(0);
  ShowCount();
  ListsChanged(changed);
}

void TFav::formChange() {
  SelectEntry(form->currentIndex());
  ShowSelection();
}

void TFav::form1Change() {
  SelectEntry(form1->currentIndex());
  ShowSelection();
}

void TFav::comminChange() {
  SelectEntry(commin->currentIndex());
  ShowSelection();
}

void TFav::Button1Click() {
  SetChangedText(*fni_, form->SelectedText());
  SetChangedText(*fni1_, form1->SelectedText());
  close();
}

void TFav::Button2Click() { close(); }

}  // namespace tracelon
