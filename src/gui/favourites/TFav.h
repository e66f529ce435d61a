// The favourites window: formula pairs with a comment, kept in three pick
// lists and in the three favourites files of the working directory. It reads
// the main window's formula fields when it becomes active and writes them
// on OK. Every add and delete writes the files of the lists it changed, so
// that what the user added survives however the program ends; the window
// holds the directory's favourites lock from its creation to its end (a
// second program in the same directory keeps the files as they are); at its
// creation, holding the lock, it finishes or undoes a save that a killed
// program left half done and tells the user so. Handlers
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
  QGroupBox* GroupBox1() const { return GroupBox1_; }  // "Избранное": a new entry
  QLabel* Label1() const { return Label1_; }           // "Формула 1:"
  QLineEdit* fr1() const { return fr1_; }              // formula F1 of the new entry
  QPushButton* addf() const { return addf_; }          // "Добавить"
  QLabel* Label2() const { return Label2_; }           // "Коментарий:"
  QLineEdit* comm() const { return comm_; }            // comment of the new entry
  QGroupBox* GroupBox2() const { return GroupBox2_; }  // "Вставить": the entries
  FavPickList* form() const { return form_; }          // pick list of F1
  FavPickList* commin() const { return commin_; }      // pick list of the comments
  QPushButton* Button1() const { return Button1_; }    // "OK": the chosen pair into F1 and F2
  QPushButton* Button2() const { return Button2_; }    // "Закрыть"
  QPushButton* del() const { return del_; }            // "Удалить"
  QLabel* Label3() const { return Label3_; }           // "Формула 2:"
  QLineEdit* fr2() const { return fr2_; }              // formula F2 of the new entry
  FavPickList* form1() const { return form1_; }        // pick list of F2
  QLabel* Label4() const { return Label4_; }           // "Всего в избранном:"
  QLabel* tot() const { return tot_; }                 // the number of entries

  // The handlers. Each may raise; the window's connections run them guarded.
  void FormCreate();    // reads the three files into the lists
  void FormActivate();  // takes F1 and F2 from the main window
  void FormDestroy();   // writes the lists not yet saved
  void addfClick();     // "Добавить": a new entry
  void delClick();      // "Удалить": the chosen entry
  void formChange();    // F1 chosen: the entry of that line
  void form1Change();   // F2 chosen: the entry of that line
  void comminChange();  // a comment chosen: the entry of that line
  void Button1Click();  // "OK": the pair into F1 and F2
  void Button2Click();  // "Закрыть"

 protected:
  bool event(QEvent* event) override;

 private:
  // The controls under their own names.
  QGroupBox* GroupBox1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLineEdit* fr1_ = nullptr;
  QPushButton* addf_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLineEdit* comm_ = nullptr;
  QGroupBox* GroupBox2_ = nullptr;
  FavPickList* form_ = nullptr;
  FavPickList* commin_ = nullptr;
  QPushButton* Button1_ = nullptr;
  QPushButton* Button2_ = nullptr;
  QPushButton* del_ = nullptr;
  QLabel* Label3_ = nullptr;
  QLineEdit* fr2_ = nullptr;
  FavPickList* form1_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* tot_ = nullptr;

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
