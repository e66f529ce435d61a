// The favourites window on the offscreen platform, in a fresh working
// directory for each test: its controls, the owner-drawn pick lists, add,
// delete, choosing, activation, OK into two formula fields, the files at
// start and end, and the failures it reports.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "DirectoryEvents.h"
#include "favourites/FavouritesFile.h"
#include "favourites/FavouritesFiles.h"
#include "gui/favourites/FavItemDelegate.h"
#include "gui/favourites/FavItemModel.h"
#include "gui/favourites/FavPickList.h"
#include "gui/favourites/FavouritesLock.h"
#include "gui/favourites/TFav.h"
#include "messages/RecordingMessageSink.h"

namespace tracelon {

namespace {

// A file that cannot be opened gives a marker text, not an empty array, so a comparison with empty
// bytes also proves that the file exists. No text mode is used, so CR and LF arrive as they stand
// on disk.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// Replaces the whole content. A failed QVERIFY here leaves only this helper: the test is marked as
// failed but runs on. A plain literal passed as `bytes` ends at its first NUL, so content with a
// NUL needs a QByteArray of given length.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The leftmost column in which `image` differs from `blank`, or -1.
int FirstDifferentColumn(const QImage& image, const QImage& blank) {
  // Goes column by column, so the first difference found is the leftmost. Both images must have
  // the same size, since the bounds come from `image` alone.
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != blank.pixel(x, y)) return x;
  // Callers expect a column of 2 or 3, so identical images fail their check too.
  return -1;
}

}  // namespace

// Stands in for the main window: the two formula fields, counting the changes
// of each and remembering which changed last.
class FormulaFields : public QWidget {
 public:
  FormulaFields() {
    fni = new QLineEdit(this);
    fni1 = new QLineEdit(this);
    fni1->move(0, 30);
    // textChanged is sent only when the text really differs, so setting a field to the text it
    // already has leaves its counter alone. The OK test depends on this.
    connect(fni, &QLineEdit::textChanged, this, [this] {
      ++fniChanges;
      lastChanged = "fni";
    });
    connect(fni1, &QLineEdit::textChanged, this, [this] {
      ++fni1Changes;
      lastChanged = "fni1";
    });
  }
  void Set(const QString& f1, const QString& f2) {
    fni->setText(f1);
    fni1->setText(f2);
    // Reset after the two setText calls, so that filling the fields is not counted as a change
    // made by the window under test.
    fniChanges = fni1Changes = 0;
    lastChanged.clear();
  }

  QLineEdit* fni;
  QLineEdit* fni1;
  int fniChanges = 0;
  int fni1Changes = 0;
  // Empty while neither field has changed since the last Set.
  QString lastChanged;
};

// Each test runs in a temporary folder that is also the working directory, because the window
// keeps its files there. Start() creates the window, which takes the folder's lock and reads
// form.sdd, form1.sdd and comm.sdd; an add or a delete saves them, and End() destroys the window,
// which saves what is still unsaved and releases the lock. Tests write the files before Start(),
// act on the window, then compare its lists, its edits, the bytes on disk and the messages in
// sink_.
class TFavTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // The directory the test program was started in; cleanup returns there before the temporary
  // folder is removed.
  QString startDir_;
  std::unique_ptr<FormulaFields> fields_;
  // One sink serves every test, so init empties it. A test that expects silence checks that it
  // holds no messages.
  RecordingMessageSink sink_;
  std::unique_ptr<TFav> fav_;

  // Full paths, so a file can still be read or written after a test has changed the working
  // directory.
  QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

  // The new window is built before the one held in fav_ is destroyed. A test that starts twice
  // must therefore call End() in between, or the old window would still hold the lock while the
  // new one reads the files.
  TFav& Start() {
    fav_ = std::make_unique<TFav>(fields_->fni, fields_->fni1, &sink_);
    return *fav_;
  }
  // Program end: the window is destroyed and writes its files.
  void End() { fav_.reset(); }

  // Three entries in the files, the lists in step.
  void WriteThreeEntries() {
    // Entry i is line i of each of the three files. The blank line in form1.sdd is the empty
    // second formula of entry 1 and must not be dropped, or entry 2 would move up.
    WriteBytes(Path("form.sdd"), "sin(x)\r\nx^2\r\ntg(x)\r\n");
    WriteBytes(Path("form1.sdd"), "cos(x)\r\n\r\n1\r\n");
    // One byte for each Cyrillic letter: the tests read these lines back as "волны", "парабола"
    // and an empty comment.
    WriteBytes(Path("comm.sdd"),
               "\xE2\xEE\xEB\xED\xFB\r\n\xEF\xE0\xF0\xE0\xE1\xEE\xEB\xE0\r\n\r\n");
  }

  // The user chooses item `index` of `list` from the keyboard; it must not be
  // the chosen one already (the keys would then choose nothing).
  static void Choose(FavPickList* list, int index) {
    QVERIFY(list->currentIndex() != index);
    // Home goes to entry 0, then each Down moves one on, so choosing 2 passes through 1 and the
    // window handles that choice too. These are a user's choices, unlike Select(), which moves one
    // list without a word to the rest.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), index);
  }

  // In the order formula 1, formula 2, comment; -1 means that nothing is chosen.
  static QList<int> Selection(const TFav& fav) {
    return {fav.form()->currentIndex(), fav.form1()->currentIndex(), fav.commin()->currentIndex()};
  }

  // The three edits in the same order as Selection gives the lists.
  static QStringList Edits(const TFav& fav) {
    return {fav.fr1()->text(), fav.fr2()->text(), fav.comm()->text()};
  }

  // Starts over a lock that no running program holds: it is taken over, the
  // first add is saved without a word, and the end releases it.
  void StartAndExpectTheLockTakenOver() {
    const QString lockPath = Path(FavouritesLock::FileName);
    TFav& fav = Start();
    // The folder has no entries beforehand, so this one is the whole of form.sdd afterwards.
    fav.fr1()->setText(QStringLiteral("x"));
    fav.addfClick();
    QVERIFY(sink_.Messages().empty());
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("x\r\n"));
    // The probe is never locked; it only reads who holds the file. Its destructor therefore leaves
    // the window's lock in place.
    QLockFile probe(lockPath);
    qint64 holder = 0;
    QString host;
    QString program;
    QVERIFY(probe.getLockInfo(&holder, &host, &program));
    // The lock must now name this process, which shows that it was taken anew and not just left
    // lying.
    QCOMPARE(holder, QCoreApplication::applicationPid());
    End();
    QVERIFY(!QFileInfo::exists(lockPath));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    startDir_ = QDir::currentPath();
    // Must come before any Start(): the window takes the working directory as the folder of its
    // files.
    QVERIFY(QDir::setCurrent(dir_->path()));
    fields_ = std::make_unique<FormulaFields>();
    sink_.Clear();
  }

  void cleanup() {
    // The order matters. The window has pointers to the two fields and may write files as it ends,
    // so it goes first, while fields and folder still exist; the working directory is left before
    // its folder is deleted. After a test that called End() the first reset does nothing.
    fav_.reset();
    fields_.reset();
    QDir::setCurrent(startDir_);
    dir_.reset();
  }

  void firstStartCreatesTheFilesEmpty() {
    TFav& fav = Start();
    // FavDir is set by the start and emptied by the end. It holds the canonical path, so the
    // expected one is made canonical too, in case the temporary folder is reached through a link.
    QCOMPARE(QString::fromStdString(FavDir), QDir(dir_->path()).canonicalPath());
    for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"})
      QCOMPARE(ReadBytes(Path(name)), QByteArray());
    QCOMPARE(fav.form()->count() + fav.form1()->count() + fav.commin()->count(), 0);
    QCOMPARE(Selection(fav), (QList<int>{-1, -1, -1}));
    QVERIFY(!fav.isVisible());
    // The count is filled in on activation. The window is not shown here, so the handler is called
    // directly.
    fav.FormActivate();
    QCOMPARE(fav.tot()->text(), QStringLiteral("0"));
    QVERIFY(sink_.Messages().empty());
    End();
    QVERIFY(FavDir.empty());
    for (const char* name : {"form.sdd", "form1.sdd", "comm.sdd"})
      QCOMPARE(ReadBytes(Path(name)), QByteArray());
  }

  void controls_data() {
    // Object name of the control, object name of its parent, its geometry relative to that parent,
    // and its text. The window itself goes by "Fav".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    // The control's name also serves as the name of the data row, so a failure tells which control
    // is wrong.
    auto row = [](const char* name, const char* parent, QRect place, const QString& text) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                          << text;
    };
    row("Label4", "Fav", QRect(8, 0, 101, 13), QStringLiteral("Всего в избранном:"));
    row("GroupBox1", "Fav", QRect(8, 16, 233, 113), QStringLiteral("Избранное"));
    row("fr1", "GroupBox1", QRect(80, 13, 145, 19), QString());
    row("fr2", "GroupBox1", QRect(80, 35, 145, 19), QString());
    row("comm", "GroupBox1", QRect(80, 57, 145, 19), QString());
    row("addf", "GroupBox1", QRect(24, 83, 75, 25), QStringLiteral("Добавить"));
    row("del", "GroupBox1", QRect(136, 83, 75, 25), QStringLiteral("Удалить"));
    row("GroupBox2", "Fav", QRect(8, 136, 233, 97), QStringLiteral("Вставить"));
    // The pick lists match none of the casts in controls(), so for these three rows only parent
    // and place are compared.
    row("commin", "GroupBox2", QRect(8, 16, 217, 22), QString());
    row("form", "GroupBox2", QRect(8, 40, 217, 22), QString());
    row("form1", "GroupBox2", QRect(8, 64, 217, 22), QString());
    row("Button1", "Fav", QRect(24, 240, 75, 25), QStringLiteral("OK"));
    row("Button2", "Fav", QRect(152, 240, 75, 25), QStringLiteral("Закрыть"));
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    TFav& fav = Start();
    auto* control = fav.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), place);
    // The casts pick the check that fits the kind of control; for the others they give null and
    // the text is passed over.
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), text);
      QVERIFY(!button->isDefault());
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->text(), text);
  }

  void window() {
    TFav& fav = Start();
    QCOMPARE(fav.objectName(), QStringLiteral("Fav"));
    QCOMPARE(fav.windowTitle(), QStringLiteral("Избранное"));
    QCOMPARE(fav.size(), QSize(247, 271));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(fav.minimumSize(), fav.maximumSize());
    QVERIFY(fav.windowFlags().testFlag(Qt::Tool));
  }

  void labelsAndCount() {
    TFav& fav = Start();
    QCOMPARE(fav.Label1()->text(), QStringLiteral("Формула 1:"));
    QCOMPARE(fav.Label3()->text(), QStringLiteral("Формула 2:"));
    QCOMPARE(fav.Label2()->text(), QStringLiteral("Коментарий:"));
    QCOMPARE(fav.tot()->pos(), QPoint(112, 0));
    // The edits are empty here, and an add of three empty texts still makes an entry. Twelve of
    // them bring the count to two digits, so the width check below shows that the label grows with
    // its number.
    for (int i = 0; i < 12; ++i) fav.addfClick();
    QCOMPARE(fav.tot()->text(), QStringLiteral("12"));
    QVERIFY(fav.tot()->width() >= fav.tot()->fontMetrics().horizontalAdvance(fav.tot()->text()));
  }

  void pickListsAreOwnerDrawnAndChooseOnly() {
    TFav& fav = Start();
    for (FavPickList* list : {fav.form(), fav.form1(), fav.commin()}) {
      QVERIFY(!list->isEditable());
      QVERIFY(qobject_cast<FavItemDelegate*>(list->itemDelegate()) != nullptr);
      // Gives each list a row 0 to measure; for the formula 1 list it is also the entry drawn in
      // the closed field further down.
      list->addItem(QStringLiteral("Шум"));
      QCOMPARE(list->view()->sizeHintForRow(0), 16);
    }

    // An item: its text starts 2 pixels from the left edge (the first ink
    // of a letter with a straight left stem lies at most a pixel further).
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Шум")));
    // The empty row is painted just as the other but without letters, so whatever differs between
    // the two pictures is the ink of the text.
    model.appendRow(new QStandardItem(QString()));
    FavItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, FavItemDelegate::ItemHeight);
    option.font = fav.font();
    option.palette = fav.palette();
    option.state = QStyle::State_Enabled;
    auto paint = [&](int row) {
      // The image is not filled before painting, so the comparison needs the delegate to cover the
      // whole rectangle, background included.
      QImage image(option.rect.size(), QImage::Format_RGB32);
      QPainter painter(&image);
      delegate.paint(&painter, option, model.index(row, 0));
      return image;
    };
    // The text starts at 2 and its first ink may lie one pixel further, which allows 2 or 3.
    int itemInk = FirstDifferentColumn(paint(0), paint(1));
    QVERIFY2(itemInk >= 2 && itemInk <= 3, qPrintable(QString::number(itemInk)));

    // The closed list draws the chosen item the same way in its field.
    FavPickList* list = fav.form();
    list->resize(217, 22);
    // The same widget is grabbed twice at the same size, first with nothing chosen, so frame and
    // arrow cancel out and the text remains.
    list->Select(-1);
    QImage empty = list->grab().toImage();
    list->Select(0);
    QImage chosen = list->grab().toImage();
    QStyleOptionComboBox boxOption;
    boxOption.initFrom(list);
    QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &boxOption,
                                                QStyle::SC_ComboBoxEditField, list);
    // Columns of the grab count from the widget's left edge, so the start of the edit field is
    // taken off: with a field that begins at 3, ink in column 5 counts as 2. If nothing differs,
    // the result is negative and fails the check.
    int fieldInk = FirstDifferentColumn(chosen, empty) - field.left();
    QVERIFY2(fieldInk >= 2 && fieldInk <= 3, qPrintable(QString::number(fieldInk)));
  }

  void addAppendsAndSelectsTheLastEntry() {
    TFav& fav = Start();
    fav.fr1()->setText(QStringLiteral("sin(x)"));
    fav.fr2()->setText(QStringLiteral("cos(x)"));
    fav.comm()->setText(QStringLiteral("волны"));
    QTest::mouseClick(fav.addf(), Qt::LeftButton);
    fav.fr1()->setText(QStringLiteral("x^2"));
    fav.fr2()->clear();
    fav.comm()->clear();
    QTest::mouseClick(fav.addf(), Qt::LeftButton);

    QCOMPARE(fav.form()->Items(), (QStringList{"sin(x)", "x^2"}));
    // The empty formula 2 of the second entry is kept as an empty item, which holds the three
    // lists at the same length.
    QCOMPARE(fav.form1()->Items(), (QStringList{"cos(x)", ""}));
    QCOMPARE(fav.commin()->Items(), (QStringList{"волны", ""}));
    QCOMPARE(Selection(fav), (QList<int>{1, 1, 1}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("2"));
    // An add does not clear the edits: they still hold what was typed for the second entry.
    QCOMPARE(Edits(fav), (QStringList{"x^2", "", ""}));
    // Each add is on disk at once, whatever ends the program.
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("sin(x)\r\nx^2\r\n"));
    // An empty comment is written as a bare line end. Without it, later comments would move up to
    // the wrong formulas.
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("\xE2\xEE\xEB\xED\xFB\r\n\r\n"));
    QVERIFY(sink_.Messages().empty());

    End();
    // With every add already saved, the end must leave the same bytes.
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("sin(x)\r\nx^2\r\n"));
    QCOMPARE(ReadBytes(Path("form1.sdd")), QByteArray("cos(x)\r\n\r\n"));
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("\xE2\xEE\xEB\xED\xFB\r\n\r\n"));

    TFav& again = Start();
    QCOMPARE(again.form()->Items(), (QStringList{"sin(x)", "x^2"}));
    QCOMPARE(again.form1()->Items(), (QStringList{"cos(x)", ""}));
    QCOMPARE(again.commin()->Items(), (QStringList{"волны", ""}));
    // The choice is not stored: entry 1 was chosen at the end, yet the next start chooses entry 0.
    QCOMPARE(Selection(again), (QList<int>{0, 0, 0}));
  }

  void characterWithoutAByteComesBackAsQuestionMark() {
    TFav& fav = Start();
    fav.fr1()->setText(QStringLiteral("x·y"));
    // The middle dot and the letters Ё and ж have a byte of their own in the files; the Chinese
    // character has none and is saved as "?". The loss shows at the next start, when the comment
    // is read back.
    fav.comm()->setText(QStringLiteral("Ёж 中"));
    fav.addfClick();
    End();
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("x\xB7y\r\n"));
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("\xA8\xE6 ?\r\n"));
    TFav& again = Start();
    QCOMPARE(again.form()->Items(), QStringList{"x·y"});
    QCOMPARE(again.commin()->Items(), QStringList{"Ёж ?"});
  }

  void deleteWithEmptyListsChangesNothing() {
    TFav& fav = Start();
    fav.fr1()->setText(QStringLiteral("x"));
    QTest::mouseClick(fav.del(), Qt::LeftButton);
    QCOMPARE(fav.form()->count() + fav.form1()->count() + fav.commin()->count(), 0);
    QCOMPARE(Selection(fav), (QList<int>{-1, -1, -1}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("0"));
    // What the user typed survives a delete that had nothing to remove.
    QCOMPARE(fav.fr1()->text(), QStringLiteral("x"));
    QVERIFY(sink_.Messages().empty());
  }

  void deleteRemovesTheChosenEntry() {
    WriteThreeEntries();
    TFav& fav = Start();
    // Choosing in the comment list moves the other two to entry 1 as well, so the delete takes
    // entry 1 from each.
    Choose(fav.commin(), 1);
    QTest::mouseClick(fav.del(), Qt::LeftButton);
    QCOMPARE(fav.form()->Items(), (QStringList{"sin(x)", "tg(x)"}));
    QCOMPARE(fav.form1()->Items(), (QStringList{"cos(x)", "1"}));
    QCOMPARE(fav.commin()->Items(), (QStringList{"волны", ""}));
    // After a delete entry 0 becomes the chosen one, not the neighbour of the entry removed.
    QCOMPARE(Selection(fav), (QList<int>{0, 0, 0}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("2"));
    // The edits keep the deleted entry's texts.
    QCOMPARE(Edits(fav), (QStringList{"x^2", "", "парабола"}));
    // Read before End(), so this shows that the delete itself saved the files.
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("\xE2\xEE\xEB\xED\xFB\r\n\r\n"));
    End();
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("sin(x)\r\ntg(x)\r\n"));
    QCOMPARE(ReadBytes(Path("form1.sdd")), QByteArray("cos(x)\r\n1\r\n"));
  }

  void deleteWithListsOutOfStep() {
    // Three, one and two entries: the window must cope with files whose lines do not match.
    WriteBytes(Path("form.sdd"), "a\r\nb\r\nc\r\n");
    WriteBytes(Path("form1.sdd"), "A\r\n");
    WriteBytes(Path("comm.sdd"), "1\r\n2\r\n");
    TFav& fav = Start();
    // Before the first activation the count is blank, not "0".
    QCOMPARE(fav.tot()->text(), QString());
    fav.FormActivate();
    QCOMPARE(fav.tot()->text(), QStringLiteral("3"));  // counts formula F1 only
    Choose(fav.form(), 2);
    // The other two lists have no entry 2, so they are left with nothing chosen and their edits
    // are empty.
    QCOMPARE(Selection(fav), (QList<int>{2, -1, -1}));
    QCOMPARE(Edits(fav), (QStringList{"c", "", ""}));
    // Removes entry 2 from the first list only; a list with nothing chosen keeps all its entries.
    fav.delClick();
    QCOMPARE(fav.form()->Items(), (QStringList{"a", "b"}));
    QCOMPARE(fav.form1()->Items(), (QStringList{"A"}));
    QCOMPARE(fav.commin()->Items(), (QStringList{"1", "2"}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("2"));
  }

  void choosingMovesTheOtherLists_data() {
    // The list to choose in, the entry to choose, and the three edits expected afterwards.
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("edits");
    QTest::newRow("form 1") << "form" << 1 << QStringList{"x^2", "", "парабола"};
    QTest::newRow("form1 2") << "form1" << 2 << QStringList{"tg(x)", "1", ""};
    QTest::newRow("commin 0") << "commin" << 0 << QStringList{"sin(x)", "cos(x)", "волны"};
    QTest::newRow("commin 2") << "commin" << 2 << QStringList{"tg(x)", "1", ""};
  }

  void choosingMovesTheOtherLists() {
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(QStringList, edits);
    WriteThreeEntries();
    TFav& fav = Start();
    // A start chooses entry 0, so the row "commin 0" could not be tested from here: Choose needs
    // an entry that is not yet the chosen one.
    QCOMPARE(Selection(fav), (QList<int>{0, 0, 0}));
    // Another entry first, so that the choice moves every list.
    Choose(fav.form(), index == 1 ? 2 : 1);
    // Text typed by hand must give way to the chosen entry's comment, even to an empty one, as in
    // the rows for entry 2.
    fav.comm()->setText(QStringLiteral("typed"));
    Choose(fav.findChild<FavPickList*>(list), index);
    QCOMPARE(Selection(fav), (QList<int>{index, index, index}));
    QCOMPARE(Edits(fav), edits);
  }

  void selectingFromTheProgramRaisesNoChange() {
    WriteThreeEntries();
    TFav& fav = Start();
    // Only the list it is called on moves; the other lists and the edits stay as they were, where
    // a choice by key would have updated them all.
    fav.form()->Select(2);
    QCOMPARE(Selection(fav), (QList<int>{2, 0, 0}));
    QCOMPARE(Edits(fav), (QStringList{"", "", ""}));
  }

  void activationRefillsTheEdits() {
    WriteThreeEntries();
    TFav& fav = Start();
    fields_->Set(QStringLiteral("x+1"), QStringLiteral("x-1"));
    fields_->show();
    fav.ShowWindow();
    // Activation arrives later, through the event loop, so the test waits for it before reading
    // the edits it fills.
    QVERIFY(QTest::qWaitForWindowActive(&fav));
    // The formulas come from the main window's fields and the comment is emptied; the chosen entry
    // plays no part.
    QCOMPARE(Edits(fav), (QStringList{"x+1", "x-1", ""}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("3"));

    Choose(fav.form(), 1);
    QCOMPARE(Edits(fav), (QStringList{"x^2", "", "парабола"}));
    // To the main window and back.
    fields_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fields_.get()));
    fields_->fni->setText(QStringLiteral("abs(x)"));
    fav.ShowWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fav));
    // Coming back replaces the edits again, here with the formula changed in the meantime, but
    // leaves the choice in the lists at entry 1.
    QCOMPARE(Edits(fav), (QStringList{"abs(x)", "x-1", ""}));
    QCOMPARE(Selection(fav), (QList<int>{1, 1, 1}));
  }

  void okWritesTheFormulaFields_data() {
    // The fields' texts before OK, whether the files have entries, the texts after it, how often
    // each field changed, and which changed last.
    QTest::addColumn<QString>("fni");
    QTest::addColumn<QString>("fni1");
    QTest::addColumn<bool>("entries");
    QTest::addColumn<QString>("newFni");
    QTest::addColumn<QString>("newFni1");
    QTest::addColumn<int>("fniChanges");
    QTest::addColumn<int>("fni1Changes");
    QTest::addColumn<QString>("lastChanged");
    // The chosen entry is 1, with "x^2" and an empty formula 2. Both fields differ from it, so
    // each changes once, formula 2 last.
    QTest::newRow("both change") << "x"
                                 << "y" << true << "x^2"
                                 << "" << 1 << 1 << "fni1";
    // Field 1 already holds "x^2", so it sends no change and only field 2 is counted.
    QTest::newRow("only F2 changes") << "x^2"
                                     << "y" << true << "x^2"
                                     << "" << 0 << 1 << "fni1";
    QTest::newRow("only F1 changes") << "x"
                                     << "" << true << "x^2"
                                     << "" << 1 << 0 << "fni";
    QTest::newRow("neither changes") << "x^2"
                                     << "" << true << "x^2"
                                     << "" << 0 << 0 << "";
    // With nothing chosen OK still writes, and empties both fields.
    QTest::newRow("empty lists") << "x"
                                 << "y" << false << ""
                                 << "" << 1 << 1 << "fni1";
    QTest::newRow("empty lists, empty fields") << ""
                                               << "" << false << ""
                                               << "" << 0 << 0 << "";
  }

  void okWritesTheFormulaFields() {
    QFETCH(QString, fni);
    QFETCH(QString, fni1);
    QFETCH(bool, entries);
    if (entries) WriteThreeEntries();
    TFav& fav = Start();
    // Choosing in the formula 2 list moves the formula 1 list to entry 1 too, so OK finds the pair
    // of one entry.
    if (entries) Choose(fav.form1(), 1);
    fields_->Set(fni, fni1);
    fav.ShowWindow();
    // OK must take the entry chosen in the lists, not the text of the edits. The edits are typed
    // after the window is shown because activation would refill them.
    fav.fr1()->setText(QStringLiteral("not this"));
    fav.fr2()->setText(QStringLiteral("nor this"));
    QTest::mouseClick(fav.Button1(), Qt::LeftButton);
    // QTEST compares with the column of that name in the present data row.
    QTEST(fields_->fni->text(), "newFni");
    QTEST(fields_->fni1->text(), "newFni1");
    QTEST(fields_->fniChanges, "fniChanges");
    QTEST(fields_->fni1Changes, "fni1Changes");
    QTEST(fields_->lastChanged, "lastChanged");
    QVERIFY(!fav.isVisible());
  }

  void closeHides() {
    TFav& fav = Start();
    fields_->Set(QStringLiteral("a"), QStringLiteral("b"));
    fav.ShowWindow();
    QVERIFY(fav.isVisible());
    QTest::mouseClick(fav.Button2(), Qt::LeftButton);
    QVERIFY(!fav.isVisible());
    QCOMPARE(fields_->fni->text(), QStringLiteral("a"));
    // Closing leaves the main window's fields alone: no change at all is sent, not even one to the
    // same text.
    QCOMPARE(fields_->fniChanges + fields_->fni1Changes, 0);
  }

  void secondStartInAnotherDirectoryUsesItsOwnFiles() {
    WriteThreeEntries();
    // The window was not activated, so its edits are empty and the add makes an empty entry: the
    // extra line end in the bytes below.
    Start().addfClick();
    End();
    const QByteArray first = ReadBytes(Path("form.sdd"));
    QCOMPARE(first, QByteArray("sin(x)\r\nx^2\r\ntg(x)\r\n\r\n"));

    QTemporaryDir other;
    QVERIFY(other.isValid());
    QVERIFY(QDir::setCurrent(other.path()));
    // The new folder gets only this file; the formula 2 list therefore starts empty.
    WriteBytes(other.filePath("form.sdd"), "ln(x)\r\n");
    TFav& fav = Start();
    QCOMPARE(QString::fromStdString(FavDir), QDir(other.path()).canonicalPath());
    QCOMPARE(fav.form()->Items(), QStringList{"ln(x)"});
    QCOMPARE(fav.form1()->count(), 0);
    fav.fr1()->setText(QStringLiteral("exp(x)"));
    fav.addfClick();
    End();
    QCOMPARE(ReadBytes(other.filePath("form.sdd")), QByteArray("ln(x)\r\nexp(x)\r\n"));
    // The add gives formula 2 its first entry, an empty one, while formula 1 has its second. The
    // lists may differ in length, and the files keep that.
    QCOMPARE(ReadBytes(other.filePath("form1.sdd")), QByteArray("\r\n"));
    QCOMPARE(ReadBytes(Path("form.sdd")), first);
    // Leaves the second folder before the destructor of `other` deletes it.
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  // The popup drops below the field and shows at most 20 rows of 16 pixels,
  // with a scroll bar beyond, the chosen entry among them.
  void popupShowsAtMostTwentyRows_data() {
    // How many entries there are, which one is chosen, how many rows must show, and whether a
    // scroll bar is needed. 20 and 21 entries lie on either side of the limit.
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("3 entries") << 3 << 1 << 3 << false;
    QTest::newRow("20 entries") << 20 << 19 << 20 << false;
    QTest::newRow("21 entries") << 21 << 0 << 20 << true;
    QTest::newRow("5000 entries, the last chosen") << 5000 << 4999 << 20 << true;
    QTest::newRow("5000 entries, one in the middle") << 5000 << 2500 << 20 << true;
  }

  void popupShowsAtMostTwentyRows() {
    QFETCH(int, entries);
    QFETCH(int, chosen);
    QFETCH(int, rows);
    QFETCH(bool, scrollBar);
    QByteArray lines;
    // Each formula carries its own number, so the text of a row tells which entry it is.
    for (int i = 0; i < entries; ++i) lines += "x+" + QByteArray::number(i) + "\r\n";
    WriteBytes(Path("form.sdd"), lines);
    TFav& fav = Start();
    fav.ShowWindow();
    FavPickList* list = fav.form();
    QCOMPARE(list->maxVisibleItems(), FavPickList::MaxVisibleItems);
    // Chosen before the popup opens, since opening is what must bring the entry into view, for
    // example entry 4999 of 5000.
    list->Select(chosen);
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    // For 3 entries 3 · 16 = 48 pixels, for 20 or more 20 · 16 = 320.
    QCOMPARE(view->viewport()->height(), rows * FavItemDelegate::ItemHeight);
    QCOMPARE(view->verticalScrollBar()->isVisible(), scrollBar);
    // Below the field, or above it where the screen has no room below; never
    // over it (but for the line they share).
    const QRect popup = view->window()->geometry();
    // Put into screen coordinates like the popup's geometry, so the two can be compared.
    const QRect field(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY2(popup.top() >= field.bottom() || popup.bottom() <= field.top(),
             qPrintable(QStringLiteral("popup %1 … %2, field %3 … %4")
                            .arg(popup.top())
                            .arg(popup.bottom())
                            .arg(field.top())
                            .arg(field.bottom())));
    // The rows under the first and the last pixel line of the view. With 3 entries the last point
    // is at y = 47, in row 2, so 2 - 0 + 1 = 3 rows show in full.
    const int first = view->indexAt(QPoint(1, 1)).row();
    const int last = view->indexAt(QPoint(1, view->viewport()->height() - 1)).row();
    QCOMPARE(last - first + 1, rows);
    QVERIFY2(first <= chosen && chosen <= last,
             qPrintable(QStringLiteral("%1 … %2").arg(first).arg(last)));
    QCOMPARE(view->model()->index(first, 0).data().toString(), QStringLiteral("x+%1").arg(first));
    list->hidePopup();
  }

  // Adding and deleting reach the rows the popup shows, in order, in each
  // list, and the files written at the end.
  void popupRowsFollowAddAndDelete() {
    QByteArray form;
    QByteArray comm;
    QStringList expected;
    QStringList expectedComments;
    QList<QByteArray> expectedLines;
    // Thirty entries, more than the popup shows at once, each with its number. The expected lists
    // are built beside the files and then put through the same deletes.
    for (int i = 0; i < 30; ++i) {
      form += "f" + QByteArray::number(i) + "\r\n";
      // The byte stands in a literal of its own because a hex escape goes on over any hex digits
      // that follow it.
      comm += "\xEA" + QByteArray::number(i) + "\r\n";  // к
      expected << QStringLiteral("f%1").arg(i);
      expectedComments << QStringLiteral("к%1").arg(i);
      expectedLines << "f" + QByteArray::number(i);
    }
    WriteBytes(Path("form.sdd"), form);
    WriteBytes(Path("form1.sdd"), form);
    WriteBytes(Path("comm.sdd"), comm);
    TFav& fav = Start();
    Choose(fav.form(), 10);
    fav.delClick();
    // One entry is gone already, so 28 is now the last of 29 and holds what was number 29 at the
    // start.
    Choose(fav.commin(), 28);
    fav.delClick();
    fav.delClick();  // entry 0, chosen by the delete before
    fav.fr1()->setText(QStringLiteral("новая"));
    fav.fr2()->setText(QStringLiteral("f2"));
    fav.comm()->setText(QStringLiteral("к"));
    fav.addfClick();
    // The removals run in the order of the deletes, each on the list shortened by the one before:
    // at 10, then at 28 (number 29 at first), then at 0.
    for (QStringList* list : {&expected, &expectedComments}) {
      list->removeAt(10);
      list->removeAt(28);
      list->removeAt(0);
    }
    expectedLines.removeAt(10);
    expectedLines.removeAt(28);
    expectedLines.removeAt(0);
    expectedLines << "\xED\xEE\xE2\xE0\xFF";  // новая
    // Copied before the new entry is appended: both formula lists were read from the same lines
    // and differ only in the entry added.
    QStringList expectedF2 = expected;
    expected << QStringLiteral("новая");
    expectedF2 << QStringLiteral("f2");
    expectedComments << QStringLiteral("к");

    auto rows = [](FavPickList* list) {
      QStringList texts;
      // Reads the model the popup's view shows, not the pick list's own idea of its items, so a
      // row left behind after a change would be seen.
      const QAbstractItemModel* model = list->view()->model();
      for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
      return texts;
    };
    QCOMPARE(rows(fav.form()), expected);
    QCOMPARE(rows(fav.form1()), expectedF2);
    QCOMPARE(rows(fav.commin()), expectedComments);
    // 30 - 3 + 1 = 28 entries, with the added one chosen at index 27.
    QCOMPARE(Selection(fav), (QList<int>{27, 27, 27}));
    QCOMPARE(fav.tot()->text(), QStringLiteral("28"));
    fav.form()->showPopup();
    // The lowest pixel of twenty rows, y = 319. The chosen entry is the last one, so the popup
    // must have scrolled down to it.
    const int last = fav.form()->view()->indexAt(QPoint(1, 20 * 16 - 1)).row();
    QCOMPARE(last, 27);
    fav.form()->hidePopup();
    End();
    QCOMPARE(ReadBytes(Path("form.sdd")), expectedLines.join("\r\n") + "\r\n");
    // The literal is split for the same reason as above: unsplit, the escape would take in the
    // digits 2 and 8. The line checked is the last of the old comments, followed by the new one.
    QVERIFY(ReadBytes(Path("comm.sdd"))
                .endsWith("\r\n\xEA"
                          "28\r\n\xEA\r\n"));
  }

  // An item is drawn from the start the list's model gives, cut between
  // characters of two bytes (Cyrillic) and of four (outside the Basic
  // Multilingual Plane, two UTF-16 units).
  void drawnStartOfLongItems_data() {
    QTest::addColumn<QString>("item");
    QTest::newRow("Cyrillic") << QString(3000, QChar(0x0416));  // Ж
    QTest::newRow("ASCII") << QString(5000, QLatin1Char('x'));
    QTest::newRow("four bytes") << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(1500);
    // The four characters repeated here take 1, 2, 3 and 4 bytes in UTF-8, so a cut made at a
    // fixed number of bytes may fall inside any of the longer ones.
    QTest::newRow("mixed")
        << QString::fromUtf8("a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80").repeated(600);
    QTest::newRow("short") << QStringLiteral("Шум");
  }

  void drawnStartOfLongItems() {
    QFETCH(QString, item);
    TFav& fav = Start();
    fav.form()->SetItems(QStringList{item});
    const QModelIndex index = fav.form()->view()->model()->index(0, 0);
    // The display text stays whole; only the role made for drawing is shortened, and it must be
    // cut exactly where the delegate would cut it.
    QCOMPARE(index.data().toString(), item);
    QCOMPARE(index.data(FavItemModel::DrawnTextRole).toString(), FavItemDelegate::DrawnText(item));
  }

  // A file of binary bytes: an item of four million characters is kept whole
  // and written back unchanged, and the list draws its start as it would draw
  // an item of only that start (laying out the whole item took seconds at
  // every repaint).
  void itemOfMegabytesIsDrawnFromItsStartAndKeptWhole() {
    QByteArray bytes(4000000, 'a');
    for (int i = 0; i < bytes.size(); ++i) {
      // The values run from 1 to 255, so there is no NUL, and CR and LF are replaced because they
      // would end the line: the file is one item. The product needs the wide type: for the last
      // index it is about 31.7 thousand million, far beyond 32 bits.
      const char c = static_cast<char>(1 + (static_cast<long long>(i) * 7919) % 255);
      bytes[i] = c == '\r' || c == '\n' ? 'q' : c;
    }
    WriteBytes(Path("form.sdd"), bytes + "\r\n");
    TFav& fav = Start();
    QCOMPARE(fav.form()->count(), 1);
    const QString item = fav.form()->Items()[0];
    // One byte gives one character, so a length equal to the file's shows that nothing was cut off
    // on reading.
    QCOMPARE(item.size(), bytes.size());
    // Both pictures are taken at this size; otherwise they could not be equal.
    fav.form()->resize(217, 22);
    const QImage whole = fav.form()->grab().toImage();
    End();
    QVERIFY(ReadBytes(Path("form.sdd")) == bytes + "\r\n");  // too long to print

    TFav& again = Start();
    // Now the item is only the start that may be drawn. If drawing used anything past it, the two
    // pictures would differ.
    again.form()->SetItems({item.left(FavItemDelegate::MaxDrawnLength)});
    again.form()->Select(0);
    again.form()->resize(217, 22);
    QCOMPARE(whole, again.form()->grab().toImage());
  }

  // None of the three is written then: the first change says so, once.
  void fileThatCannotBeOpenedIsReportedAndNoneIsWritten() {
    WriteBytes(Path("form.sdd"), "a\r\nb\r\n");
    WriteBytes(Path("form1.sdd"), "A\r\nB\r\n");
    // A folder in the place of the file is a failure to open that does not depend on the rights of
    // the user running the tests.
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("comm.sdd")));
    TFav& fav = Start();
    const std::string path = QDir(dir_->path()).canonicalPath().toStdString() + "/comm.sdd";
    const std::string failure = "Cannot open file \"" + path + "\". Is a directory";
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    QVERIFY(sink_.Messages()[0] == RecordingMessageSink::Report(failure + "."));
    // What was read stays; the rest is skipped, and nothing is selected.
    QCOMPARE(fav.form()->Items(), (QStringList{"a", "b"}));
    // form1.sdd can be read and has two lines, yet its list is empty: comm.sdd comes before it,
    // and reading stops at the first failure.
    QCOMPARE(fav.form1()->count(), 0);
    QCOMPARE(Selection(fav), (QList<int>{-1, -1, -1}));

    fav.fr1()->setText(QStringLiteral("c"));
    fav.fr2()->setText(QStringLiteral("C"));
    fav.addfClick();
    QCOMPARE(sink_.Messages().size(), std::size_t(2));
    QCOMPARE(sink_.Messages()[1].kind, MessageKind::Warning);
    // Only the start of the warning is compared; it must carry the path and the cause already
    // reported at the start.
    QVERIFY(
        QString::fromStdString(sink_.Messages()[1].text)
            .startsWith(QStringLiteral("Избранное в этот раз не будет сохранено. При запуске "
                                       "не удалось прочитать файл \"%1\": %2.")
                            .arg(QString::fromStdString(path), QString::fromStdString(failure))));
    // Further changes and the end pass without another message: the count stays at two.
    fav.delClick();
    fav.addfClick();
    End();
    QCOMPARE(sink_.Messages().size(), std::size_t(2));
    // The adds and the delete took place in the window alone. Writing what was read would have
    // lost the part that was not.
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("a\r\nb\r\n"));
    QCOMPARE(ReadBytes(Path("form1.sdd")), QByteArray("A\r\nB\r\n"));
    QVERIFY(QFileInfo(Path("comm.sdd")).isDir());
  }

  // A delete that cannot be saved replaces none of the files; the end tries
  // again and says what is lost.
  void fileThatCannotBeWrittenIsReportedAndNoneReplaced() {
    WriteThreeEntries();
    const QByteArray form = ReadBytes(Path("form.sdd"));
    const QByteArray comm = ReadBytes(Path("comm.sdd"));
    TFav& fav = Start();
    // The file was read normally at the start and gives way to a folder only now, so reading
    // succeeds and the save fails.
    QVERIFY(QFile::remove(Path("form1.sdd")));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("form1.sdd")));
    QTest::mouseClick(fav.del(), Qt::LeftButton);
    // The entry is gone from the window even though the files still have it.
    QCOMPARE(fav.form()->count(), 2);
    QCOMPARE(fav.tot()->text(), QStringLiteral("2"));
    // The part both messages share. What follows it differs: after a delete the window still has
    // the entries and will try again, at the end the changes are lost.
    const std::string failed = "Избранное не сохранено. Файл \"" +
                               QDir(dir_->path()).canonicalPath().toStdString() +
                               "/form1.sdd\" не перезаписан: на его месте папка. Файлы "
                               "избранного остались прежними.";
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    QVERIFY(sink_.Messages()[0] ==
            RecordingMessageSink::Report(failed +
                                         " Записи остаются в окне «Избранное»: программа "
                                         "попробует сохранить их снова при следующем изменении "
                                         "и при выходе."));
    End();
    QCOMPARE(sink_.Messages().size(), std::size_t(2));
    QVERIFY(sink_.Messages()[1] ==
            RecordingMessageSink::Report(failed +
                                         " Изменения избранного, не попавшие в файлы, потеряны."));
    // form.sdd is just as before although only form1.sdd could not be replaced: the three files
    // are saved together or not at all.
    QCOMPARE(ReadBytes(Path("form.sdd")), form);
    QCOMPARE(ReadBytes(Path("comm.sdd")), comm);
    QVERIFY(QFileInfo(Path("form1.sdd")).isDir());
  }

  // A start and an end without an add or a delete write nothing: LF line
  // ends, bytes after a NUL and a link stay as they are. So does a delete
  // with empty lists.
  void startAndEndWithoutChangesLeaveTheFilesAlone() {
    // The length is given because of the NUL inside: 7 + 4 + 1 + 4 + 2 = 18 bytes. Without it the
    // array would end before "junk".
    const QByteArray form("sin(x)\nx^2\n\0junk\r\n", 18);
    WriteBytes(Path("form.sdd"), form);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("store")));
    WriteBytes(Path("store/form1.sdd"), "cos(x)\r1\r");
    // The target is relative, so it is looked up from the folder in which the link lies.
    QVERIFY(QFile::link(QStringLiteral("store/form1.sdd"), Path("form1.sdd")));
    WriteBytes(Path("comm.sdd"), "a\nb");
    const QDateTime modified = QFileInfo(Path("form.sdd")).lastModified();
    TFav& fav = Start();
    Choose(fav.form(), 1);
    fields_->Set(QString(), QString());
    // OK changes the main window's fields but not the favourites, so it gives no cause to write
    // the files.
    fav.Button1Click();
    QCOMPARE(fields_->fni->text(), QStringLiteral("x^2"));
    End();
    QCOMPARE(ReadBytes(Path("form.sdd")), form);
    // Equal bytes could also come from a rewrite; the unchanged time shows that there was none.
    QCOMPARE(QFileInfo(Path("form.sdd")).lastModified(), modified);
    QVERIFY(QFileInfo(Path("form1.sdd")).isSymLink());
    QCOMPARE(ReadBytes(Path("store/form1.sdd")), QByteArray("cos(x)\r1\r"));
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("a\nb"));

    // One line end is one empty entry in each list. The second formula file is written through its
    // real path, so the link stays.
    for (const char* name : {"form.sdd", "comm.sdd", "store/form1.sdd"})
      WriteBytes(Path(name), QByteArray("\n"));
    TFav& again = Start();
    again.delClick();  // entry 0 of each list
    again.delClick();  // nothing left to delete
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray());
    // Changes the file behind the window's back. The first delete is already saved and the second
    // removed nothing, so the end has nothing to write and this line must survive it.
    WriteBytes(Path("form.sdd"), "\n");
    End();
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("\n"));
    QVERIFY(sink_.Messages().empty());
  }

  // The window holds the folder's lock from its creation to its end. A
  // second one in the same folder keeps the files as they are and says so
  // once; the first one's entries stay on disk.
  void secondProgramInTheFolderKeepsTheFiles() {
    TFav& first = Start();
    QVERIFY(QFileInfo::exists(Path(FavouritesLock::FileName)));
    first.fr1()->setText(QStringLiteral("first"));
    first.addfClick();

    // A separate object, because Start() would replace the first window. Both belong to this
    // process, so the warning below names this program's own process number as the holder.
    TFav second(fields_->fni, fields_->fni1, &sink_);
    QCOMPARE(second.form()->Items(), QStringList{"first"});
    // The files can still be read while another holds the lock; the warning waits for the first
    // change.
    QVERIFY(sink_.Messages().empty());
    second.fr1()->setText(QStringLiteral("second"));
    second.addfClick();
    second.addfClick();
    second.delClick();
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    QCOMPARE(sink_.Messages()[0].kind, MessageKind::Warning);
    QVERIFY(QString::fromStdString(sink_.Messages()[0].text)
                .startsWith(QStringLiteral("Избранное в этот раз не будет сохранено: файлы "
                                           "избранного в папке \"%1\" держит другая запущенная "
                                           "программа Tracelon (процесс %2, файл блокировки "
                                           "\"%1/.favourites.lock\").")
                                .arg(QDir(dir_->path()).canonicalPath())
                                .arg(QCoreApplication::applicationPid())));
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("first\r\n"));

    // The first window still holds the lock and goes on saving, with none of the second one's
    // entries.
    first.fr1()->setText(QStringLiteral("again"));
    first.addfClick();
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("first\r\nagain\r\n"));
    // Ends the first window only; the second goes when the test function returns, after these
    // checks.
    End();
    QVERIFY(!QFileInfo::exists(Path(FavouritesLock::FileName)));
    QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray("first\r\nagain\r\n"));
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
  }

  // The lock of a program that ended without releasing it (killed) is taken
  // over.
  void staleLockIsTakenOver() {
    const QString lockPath = Path(FavouritesLock::FileName);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // The child takes the lock and leaves by _exit, which runs no destructors, so QLockFile does
      // not remove its file. What remains names a process that has ended.
      QLockFile lock(lockPath);
      lock.setStaleLockTime(0);
      ::_exit(lock.tryLock(0) ? 0 : 1);  // the lock stays behind
    }
    int status = 0;
    // Waits until the child is gone, as a lock of a living process must not be taken over. Exit
    // status 0 tells that the child really had the lock.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFileInfo::exists(lockPath));

    StartAndExpectTheLockTakenOver();
  }

  // A lock that no running program holds is taken over: one naming no
  // process (empty, garbage) once it is a few seconds old, and an empty
  // folder. A nameless one just made may be a program taking its lock; a
  // folder with files is the user's. Both keep the files as they are, and
  // the notice names the lock file.
  void lockThatNoProgramHolds_data() {
    QTest::addColumn<QByteArray>(
        "bytes");                  // "<folder>", "<folder with a file>", or the lock's bytes
    QTest::addColumn<int>("age");  // seconds
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty, a minute old") << QByteArray() << 60 << true;
    QTest::newRow("garbage, a minute old") << QByteArray("\x01\xFFjunk\n\n") << 60 << true;
    QTest::newRow("an empty folder") << QByteArray("<folder>") << 60 << true;
    // The same empty file as in the first row; only the age differs, and it decides.
    QTest::newRow("empty, just made") << QByteArray() << 0 << false;
    QTest::newRow("a folder with a file") << QByteArray("<folder with a file>") << 60 << false;
  }
  void lockThatNoProgramHolds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, age);
    QFETCH(bool, taken);
    const QString lockPath = Path(FavouritesLock::FileName);
    // True for both folder markers; the word "file" then tells the second from the first. Other
    // bytes are written as the lock file itself.
    const bool folder = bytes.startsWith("<folder");
    if (folder) {
      QVERIFY(QDir().mkdir(lockPath));
      if (bytes.contains("file")) WriteBytes(lockPath + "/notes", "mine");
    } else {
      WriteBytes(lockPath, bytes);
    }
    // The time is set after the content is written, because writing a file, or putting one into a
    // folder, would bring it back to the present.
    const QDateTime made = QDateTime::currentDateTime().addSecs(-age);
    // Access and modification time, both to the full second. The call works on a folder as well as
    // on a file.
    const timespec times[2] = {{made.toSecsSinceEpoch(), 0}, {made.toSecsSinceEpoch(), 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), times, 0), 0);

    if (taken) {
      StartAndExpectTheLockTakenOver();
    } else {
      TFav& fav = Start();
      fav.fr1()->setText(QStringLiteral("x"));
      fav.addfClick();
      const std::string lock =
          QDir(dir_->path()).canonicalPath().toStdString() + "/" + FavouritesLock::FileName;
      QCOMPARE(sink_.Messages().size(), std::size_t(1));
      // The process number is 0 because the lock names none.
      const std::string expected =
          folder ? LockIsAFolderText(lock) : HeldByAnotherProgramText(FavDir, 0, lock);
      QVERIFY(sink_.Messages()[0] == RecordingMessageSink::Box(MessageKind::Warning, expected));
      // The file is there but empty: the start created it, and the refused save added nothing.
      QCOMPARE(ReadBytes(Path("form.sdd")), QByteArray());
      End();
      // The window did not take this lock, so its end must not remove it.
      QCOMPARE(QFileInfo(lockPath).isDir(), folder);
      QVERIFY(QFileInfo::exists(lockPath));
    }
  }

  // An add that would make a file longer than the next start reads (here a
  // line more than 1 000 000) is refused: nothing is added or written, and a
  // delete makes room again.
  void addThatTheNextStartCouldNotReadIsRefused() {
    // Each line end is an empty entry, so the list is exactly at its limit and one more would pass
    // it.
    const QByteArray full = QByteArray("\r\n").repeated(int(MaxFavouritesItems));
    WriteBytes(Path("form.sdd"), full);
    TFav& fav = Start();
    fav.fr1()->setText(QStringLiteral("one too many"));
    fav.addfClick();
    QCOMPARE(fav.form()->count(), int(MaxFavouritesItems));
    // The other two lists had room, but an add goes into all three or into none.
    QCOMPARE(fav.form1()->count() + fav.commin()->count(), 0);
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    QVERIFY(sink_.Messages()[0] ==
            RecordingMessageSink::Box(
                MessageKind::Warning,
                FavouritesAddRefusedText(QDir(dir_->path()).canonicalPath().toStdString() +
                                         "/form.sdd")));
    QVERIFY(ReadBytes(Path("form.sdd")) == full);
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray());

    // Removes entry 0 and leaves 999 999, so the same add now fits and fills the list to the limit
    // again. The refusal is not repeated.
    fav.delClick();
    fav.addfClick();
    QCOMPARE(fav.form()->count(), int(MaxFavouritesItems));
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    // The add that fitted gave the comments their first entry, an empty one.
    QCOMPARE(ReadBytes(Path("comm.sdd")), QByteArray("\r\n"));
  }

  // Started in a working directory that was deleted: the start says so in
  // Russian, and the first change, once, that nothing can be kept.
  void deletedWorkingDirectoryIsSaidAndNothingKept() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("gone")));
    // The program goes into the folder first and then removes it, so it stands in a directory that
    // no longer has a path.
    QVERIFY(QDir::setCurrent(Path("gone")));
    QVERIFY(QDir(dir_->path()).rmdir(QStringLiteral("gone")));
    TFav& fav = Start();
    const std::string reason = "No such file or directory";
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    QVERIFY(sink_.Messages()[0] == RecordingMessageSink::Report(NoWorkingDirectoryText(reason)));
    fav.fr1()->setText(QStringLiteral("x"));
    fav.addfClick();
    fav.addfClick();
    fav.delClick();
    // Two adds and one delete: the window goes on working with its entries in memory alone.
    QCOMPARE(fav.form()->count(), 1);
    QCOMPARE(sink_.Messages().size(), std::size_t(2));
    QVERIFY(sink_.Messages()[1] ==
            RecordingMessageSink::Box(MessageKind::Warning, NoWorkingDirectoryNotice(reason)));
    End();
    // The end has nowhere to write and adds nothing to the notice already given.
    QCOMPARE(sink_.Messages().size(), std::size_t(2));
  }

  // What the end writes is in the files before the lock goes, the journal of
  // the save removed before it too: no second program can take the lock and
  // read the files while they change.
  void endWritesTheFilesBeforeTheLockGoes() {
    WriteThreeEntries();
    TFav& fav = Start();
    // An add that cannot be saved: the end saves it.
    QVERIFY(QFile::remove(Path("form1.sdd")));
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("form1.sdd")));
    QTest::mouseClick(fav.addf(), Qt::LeftButton);
    QCOMPARE(sink_.Messages().size(), std::size_t(1));
    // The way is cleared and the old content put back, so the save that failed at the click can
    // succeed at the end.
    QVERIFY(QDir(dir_->path()).rmdir(QStringLiteral("form1.sdd")));
    WriteBytes(Path("form1.sdd"), "cos(x)\r\n\r\n1\r\n");

    // Watching begins after the files are prepared, so the events collected are those of the end
    // alone.
    DirectoryEvents events(dir_->path().toStdString());
    QVERIFY(events.Watching());
    End();
    QStringList order;
    for (const std::string& event : events.Take()) {
      const QString text = QString::fromStdString(event);
      // Other events, such as the making of temporary files, are left out: what matters is when
      // each file takes its final name and when the journal and the lock go.
      if (text.startsWith(QStringLiteral("renamed ")) ||
          text.startsWith(QStringLiteral("removed .favourites")))
        order << text;
    }
    // Were the lock removed any earlier, another program could take it and read a mixture of old
    // and new files.
    QCOMPARE(order, (QStringList{"renamed form.sdd", "renamed form1.sdd", "renamed comm.sdd",
                                 "removed .favourites.journal", "removed .favourites.lock"}));
    // The added entry is empty, so it shows as one more line end after the three old lines.
    QCOMPARE(ReadBytes(Path("form1.sdd")), QByteArray("cos(x)\r\n\r\n1\r\n\r\n"));
  }
};

}  // namespace tracelon

QTEST_MAIN(tracelon::TFavTest)
#include "TFavTest.moc"
