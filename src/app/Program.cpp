#include "app/Program.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/TerminationSignals.h"
#include "app/UserLocale.h"
#include "app/Windows.h"
#include "gui/IconResource.h"
#include "gui/QtMessageSink.h"
#include "gui/analysis/Tcor.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/Tmain.h"
#include "gui/main/Twaite.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

// The face of every caption: a narrow sans face with Cyrillic letters whose
// widths keep every caption inside its control at the fixed places ("F(x)="
// has 24 pixels before its field). The size is 8 points at 96 dots per inch,
// given in pixels so that the layout does not follow the screen's text size.
constexpr const char* UiFontFamily = "Liberation Sans Narrow";
constexpr int UiFontPixels = 11;

// While the application object is made: Qt's own messages are held back,
// and when no platform can be opened (no display, a wrong DISPLAY, an unknown
// QT_QPA_PLATFORM), which Qt makes a fatal error, the program says so in its
// own words and ends with status 1 instead of aborting.
class DisplayOpening {
 public:
  DisplayOpening() { previous_ = qInstallMessageHandler(&DisplayOpening::Handle); }
  ~DisplayOpening() {
    qInstallMessageHandler(previous_);
    // The platform opened: what Qt said on the way goes where it always goes.
    for (const Held& held : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
      if (previous_) {
        previous_(held.type, context, held.text);
      } else {
        std::fprintf(stderr, "%s\n", qPrintable(held.text));
      }
    }
  }
  DisplayOpening(const DisplayOpening&) = delete;
  DisplayOpening& operator=(const DisplayOpening&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::string category;
    QString text;
  };

  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) NoDisplay();
    held_.push_back({type, context.category ? context.category : "", text});
  }

  [[noreturn]] static void NoDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    std::string where;
    if (!platform.isEmpty() && platform != "xcb") {
      where = "платформа Qt \"" + platform.toStdString() + "\" недоступна";
    } else if (display.isEmpty()) {
      where = "переменная DISPLAY не задана";
    } else {
      where = "нет связи с дисплеем " + display.toStdString();
    }
    std::fprintf(stderr,
                 "tracelon: не удалось открыть дисплей (%s): окнам программы негде показаться.\n"
                 "Команды tracelon eval, plot, roots и report работают без дисплея.\n",
                 where.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
};

// Qt's own texts (the edits' context menus, the file dialog, its buttons) in
// the language of the user's locale, from Qt's translations; English where
// none is installed for it. Once per application.
void InstallQtTranslation() {
  QCoreApplication* app = QCoreApplication::instance();
  const QString name = QStringLiteral("qtbase translation");
  if (app == nullptr || app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* translator = new QTranslator(app);
  translator->setObjectName(name);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

template <typename T>
void Destroy(T*& window) {
  delete window;
  window = nullptr;
}

ProgramWindows windows;

}  // namespace

const ProgramWindows& Windows() { return windows; }

void PrepareApplication() {
  SetDecimalSeparator(LocaleDecimalSeparator());
  InstallQtTranslation();

  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  QFont font(QString::fromLatin1(UiFontFamily));
  font.setPixelSize(UiFontPixels);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
  QApplication::setWindowIcon(QIcon(QString::fromLatin1(ProgramIconPath())));
  // The menu entry the desktop ties the windows to (its file's name).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tracelon.Tracelon"));
}

const ProgramWindows& CreateWindows() {
  windows.main = new Tmain;
  windows.AboutBox = new TAboutBox;
  windows.bgrpt = new Tbgrpt;
  windows.hlp = new Thlp;
  Tmain* main = windows.main;
  windows.cor = new Tcor(main->Unit(), *main, [main] { main->RefreshPlot(); });
  windows.waite = new Twaite;
  windows.AboutA = new TAboutA;
  windows.Fav = new TFav(main->fni(), main->fni1());
  ConnectWindows(windows);
  return windows;
}

void ConnectWindows(const ProgramWindows& set) {
  Tmain* main = set.main;
  if (Tcor* cor = set.cor) {
    QObject::connect(main, &Tmain::EquationChanged, cor, &Tcor::SetEquation);
    QObject::connect(main, &Tmain::RangesChanged, cor, &Tcor::SetRanges);
    QObject::connect(main, &Tmain::CursorMoved, cor, &Tcor::SetCursor);
    QObject::connect(main, &Tmain::AnalysisWanted, cor,
                     [cor](bool shown) { shown ? cor->ShowWindow() : cor->hide(); });
    QObject::connect(main, &Tmain::ReportWanted, cor, [cor, main] {
      RunWindowHandler([cor, main] { cor->SaveReport(ReportScope::Whole, main); });
    });
    QObject::connect(main, &Tmain::PrintWanted, cor, [cor, main] {
      RunWindowHandler([cor, main] { cor->PrintReport(ReportScope::Whole, main); });
    });
  }
  if (Twaite* waite = set.waite) {
    QObject::connect(main, &Tmain::WaitWanted, waite,
                     [waite](bool shown) { shown ? waite->ShowWaiting() : waite->CloseWaiting(); });
  }
  if (TFav* fav = set.Fav) QObject::connect(main, &Tmain::FavouritesWanted, fav, &TFav::ShowWindow);
  if (Thlp* hlp = set.hlp) QObject::connect(main, &Tmain::HelpWanted, hlp, &Thlp::ShowWindow);
  if (TAboutBox* about = set.AboutBox) {
    QObject::connect(main, &Tmain::AboutWanted, about, &TAboutBox::ShowWindow);
  }
  if (Tbgrpt* problems = set.bgrpt) {
    QObject::connect(main, &Tmain::ProblemsWanted, problems, &Tbgrpt::ShowWindow);
  }
  if (TAboutA* author = set.AboutA) {
    QObject::connect(main, &Tmain::AuthorWanted, author, &TAboutA::ShowWindow);
  }
}

void DestroyWindows() {
  Destroy(windows.Fav);
  Destroy(windows.AboutA);
  Destroy(windows.waite);
  Destroy(windows.cor);
  Destroy(windows.hlp);
  Destroy(windows.bgrpt);
  Destroy(windows.AboutBox);
  Destroy(windows.main);
}

int RunProgram(int argc, char** argv) {
  // Whole device pixels per plot pixel on high-density screens.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  std::optional<DisplayOpening> opening(std::in_place);
  QApplication app(argc, argv);
  opening.reset();
  // SIGTERM, SIGHUP and SIGINT end the event loop like "Выход".
  TerminationSignals ending;
  PrepareApplication();
  CreateWindows().main->show();
  int code = QApplication::exec();
  DestroyWindows();
  return ending.ExitCode(code);
}

}  // namespace tracelon
