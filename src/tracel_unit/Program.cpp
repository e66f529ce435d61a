#include "tracel_unit/Program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include "coord/Tcor.h"
#include "fav_unit/TFav.h"
#include "info/IconResource.h"
#include "info/TAboutA.h"
#include "info/TAboutBox.h"
#include "info/Tbgrpt.h"
#include "info/Thlp.h"
#include "platform/NumericText.h"
#include "tracel_unit/Tmain.h"
#include "tracel_unit/Twaite.h"
#include "tracel_unit/UserLocale.h"
#include "tracel_unit/Windows.h"

namespace tracelon {

namespace {

// The face of every caption: a narrow sans face with Cyrillic letters whose
// widths keep every caption inside its control at the fixed places ("F(x)="
// has 24 pixels before its field). The size is 8 points at 96 dots per inch,
// given in pixels so that the layout does not follow the screen's text size.
constexpr const char* UiFontFamily = "Liberation Sans Narrow";
constexpr int UiFontPixels = 11;

template <typename T>
void Destroy(T*& window) {
  delete window;
  window = nullptr;
}

}  // namespace

void PrepareApplication() {
  SetDecimalSeparator(LocaleDecimalSeparator());

  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QFont font(QString::fromLatin1(UiFontFamily));
  font.setPixelSize(UiFontPixels);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(QString::fromLatin1(ProgramIconPath())));
}

void CreateWindows() {
  windows::main = new Tmain;
  windows::AboutBox = new TAboutBox;
  windows::bgrpt = new Tbgrpt;
  windows::hlp = new Thlp;
  windows::cor = new Tcor(windows::main->Unit(), *windows::main, [] {
    if (windows::main) windows::main->RefreshPlot();
  });
  windows::waite = new Twaite;
  windows::AboutA = new TAboutA;
  windows::Fav = new TFav(windows::main->fni, windows::main->fni1);
}

void DestroyWindows() {
  Destroy(windows::Fav);
  Destroy(windows::AboutA);
  Destroy(windows::waite);
  Destroy(windows::cor);
  Destroy(windows::hlp);
  Destroy(windows::bgrpt);
  Destroy(windows::AboutBox);
  Destroy(windows::main);
}

int RunProgram(int argc, char** argv) {
  // Whole device pixels per plot pixel on high-density screens.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  PrepareApplication();
  CreateWindows();
  windows::main->show();
  int code = QApplication::exec();
  DestroyWindows();
  return code;
}

}  // namespace tracelon
