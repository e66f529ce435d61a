// The program's look whatever the desktop says: a platform theme's font,
// which Qt sets for the application and for classes of controls once the
// windows exist, changes no pixel of the windows with a fixed layout; the
// style draws edits, check boxes, framed views and groups visibly on a dark palette
// and as Fusion does on a light one.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Program.h"
#include "app/Windows.h"
#include "gui/FormControls.h"
#include "gui/ProgramLook.h"
#include "gui/analysis/Tcor.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/Tmain.h"

namespace {

QList<QWidget*> FixedLayoutWindows() {
  const tracelon::ProgramWindows& w = tracelon::Windows();
  return {w.main, w.AboutBox, w.bgrpt, w.hlp, w.cor, w.AboutA, w.Fav};
}

QImage Picture(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Breeze Dark's colours.
QPalette DarkPalette() {
  QPalette palette;
  const QColor window(0x31, 0x36, 0x3b);
  const QColor text(0xef, 0xf0, 0xf1);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::Button, window);
    palette.setColor(group, QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(group, QPalette::AlternateBase, window);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Light, QColor(0x46, 0x4d, 0x54));
    palette.setColor(group, QPalette::Midlight, QColor(0x3a, 0x40, 0x45));
    palette.setColor(group, QPalette::Mid, QColor(0x2b, 0x2f, 0x33));
    palette.setColor(group, QPalette::Dark, QColor(0x1b, 0x1e, 0x20));
    palette.setColor(group, QPalette::Shadow, QColor(0x10, 0x12, 0x13));
    palette.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
  }
  return palette;
}

// How far apart two colours are in lightness, 0 … 255.
int Contrast(const QColor& a, const QColor& b) { return std::abs(a.lightness() - b.lightness()); }

}  // namespace

class ProgramLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(workDir_.isValid() && QDir::setCurrent(workDir_.path()));
    tracelon::PrepareApplication();
    tracelon::CreateWindows();
  }
  void cleanupTestCase() { tracelon::DestroyWindows(); }

  void themeFontChangesNoPixel() {
    // The coordinates box over the plot box too, which the first click shows.
    tracelon::Windows().main->drClick();
    // Laid out once first: the help list settles its scroll bar only then.
    for (QWidget* window : FixedLayoutWindows()) Picture(*window);
    QCoreApplication::processEvents();
    QList<QImage> before;
    for (QWidget* window : FixedLayoutWindows()) before << Picture(*window);
    // What a platform theme such as qt6ct does once the windows exist: its
    // larger font for the application and for classes of controls.
    QFont large(QStringLiteral("DejaVu Sans"));
    large.setPointSize(16);
    large.setBold(true);
    QApplication::setFont(large);
    for (const char* kind : {"QPushButton", "QLabel", "QMenuBar", "QLineEdit", "QGroupBox"})
      QApplication::setFont(large, kind);
    QCoreApplication::processEvents();
    const QList<QWidget*> windows = FixedLayoutWindows();
    for (int i = 0; i < windows.size(); ++i) {
      QVERIFY2(Picture(*windows[i]) == before[i], qPrintable(windows[i]->objectName()));
      // Every control, its menus too (Qt's own parts without a name aside).
      for (const QWidget* widget : windows[i]->findChildren<QWidget*>()) {
        if (widget->objectName().isEmpty()) continue;
        QVERIFY2(
            widget->font().family() == tracelon::ProgramFont().family() && !widget->font().bold(),
            qPrintable(windows[i]->objectName() + " " + widget->objectName()));
      }
    }
    QApplication::setFont(tracelon::ProgramFont());
  }

  // On a dark palette the outlines stand out from the window; on a light
  // one the program draws as Fusion does.
  void controlsVisibleOnADarkPalette_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"edit", "check box", "table", "group"})
      QTest::newRow(control) << control;
  }
  void controlsVisibleOnADarkPalette() {
    QFETCH(QString, control);
    std::unique_ptr<QStyle> program(tracelon::MakeProgramStyle());
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto draw = [&control](QStyle* style, const QPalette& palette, QPoint& outline) {
      std::unique_ptr<QWidget> widget;
      if (control == "edit") {
        widget = std::make_unique<QLineEdit>(QStringLiteral("0,05"));
        widget->resize(89, 19);
        outline = {0, 9};
      } else if (control == "check box") {
        auto box = std::make_unique<QCheckBox>(QStringLiteral("Показывать шаг на графике"));
        box->resize(200, 17);
        QStyleOptionButton option;
        option.initFrom(box.get());
        const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option);
        outline = {indicator.left(), indicator.center().y()};
        widget = std::move(box);
      } else if (control == "table") {
        widget = std::make_unique<QTableWidget>(2, 2);
        widget->resize(120, 80);
        outline = {0, 40};
      } else {
        // A group's frame comes from its style sheet, which reads the
        // application's palette, as a platform theme sets it.
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        QWidget parent;
        parent.resize(120, 60);
        tracelon::PlaceGroup(&parent, "group", QStringLiteral("Поле"), {0, 0, 120, 60});
        parent.setStyle(style);
        const QImage picture = Picture(parent);
        QApplication::setPalette(before);
        outline = {0, 30};
        return picture;
      }
      widget->setStyle(style);
      widget->setPalette(palette);
      return Picture(*widget);
    };
    QPoint outline;
    const QPalette dark = DarkPalette();
    const QImage shown = draw(program.get(), dark, outline);
    QVERIFY2(Contrast(shown.pixelColor(outline), dark.color(QPalette::Window)) >= 40,
             qPrintable(shown.pixelColor(outline).name()));

    const QPalette light = fusion->standardPalette();
    QCOMPARE(draw(program.get(), light, outline), draw(fusion.get(), light, outline));
  }

 private:
  QTemporaryDir workDir_;  // the favourites files go here
};

QTEST_MAIN(ProgramLookTest)
#include "ProgramLookTest.moc"
