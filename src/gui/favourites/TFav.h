// The favourites window: formula pairs with a comment, kept in three pick
// lists and in the three favourites files of the working directory. It reads
// the main window's formula fields when it becomes active and writes them
// on OK. Every add and delete writes the files of the lists it changed, so
// that what the user added survives however the program ends; the window
// holds the directory's favourites lock from its creation to its end (a
// second program in the same directory keeps the files as they are). Handlers
// keep the names of the events they serve; the window's connections run each
// of them guarded, so no failure reaches Qt's event loop.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tracelon {

class FavouritesFiles;
class FavouritesLock;
class FavPickList;
enum class FavouritesList;
class MessageSink;

// The directory of the favourites files: the working directory when the
// window was created, without a trailing "/" except for the root. Emptied
// when the window is destroyed.
inline std::string FavDir;

class TFav : public QWidget {
  Q_OBJECT

 public:
  // `fni`, `fni1`: the formula fields F1 and F2 that activation reads and OK
  // writes; they must outlive the window's use of them. `messages`: where
  // failures are reported; nullptr: the window message sink of the moment.
  // Creation reads the favourites files (FormCreate).
  TFav(QLineEdit* fni, QLineEdit* fni1, MessageSink* messages = nullptr, QWidget* parent = nullptr);
  // Writes the favourites files whose lists changed and a write did not
  // save yet, and releases the lock (FormDestroy).
  ~TFav() override;

  // Shows the window without making it modal, or brings it to the front.
  void ShowWindow();

  // The controls under their own names.
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLineEdit* fr1;
  QPushButton* addf;
  QLabel* Label2;
  QLineEdit* comm;
  QGroupBox* GroupBox2;
  FavPickList* form;
  FavPickList* commin;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* del;
  QLabel* Label3;
  QLineEdit* fr2;
  FavPickList* form1;
  QLabel* Label4;
  QLabel* tot;

  // The handlers. Each may raise; the window's connections run them guarded.
  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void addfClick();
  void delClick();
  void formChange();
  void form1Change();
  void comminChange();
  void Button1Click();
  void Button2Click();

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildControls();
  void Connect();
  void Guarded(const std::function<void()>& handler);
  MessageSink& Messages();
  FavPickList& ListOf(FavouritesList list);
  void SelectEntry(int index);
  void ShowSelection();
  void ShowCount();
  // After an add or delete: writes the files of `lists`, or tells once why
  // the files are kept as they are this run.
  void ListsChanged(const std::vector<FavouritesList>& lists);
  void WriteChanged(bool last);

  QLineEdit* fni_;
  QLineEdit* fni1_;
  MessageSink* messages_;
  std::unique_ptr<FavouritesLock> lock_;
  std::unique_ptr<FavouritesFiles> files_;
};

}  // namespace tracelon
