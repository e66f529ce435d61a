#include "app/Program.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/TerminationSignals.h"
#include "app/UserLocale.h"
#include "app/Windows.h"
#include "cli/StderrMessageSink.h"
#include "gui/IconResource.h"
#include "gui/ProgramLook.h"
#include "gui/QtMessageSink.h"
#include "gui/ScreenScale.h"
#include "gui/analysis/Tcor.h"
#include "gui/favourites/TFav.h"
#include "gui/info/TAboutA.h"
#include "gui/info/TAboutBox.h"
#include "gui/info/Tbgrpt.h"
#include "gui/info/Thlp.h"
#include "gui/main/PlotImage.h"
#include "gui/main/Tmain.h"
#include "gui/main/Twaite.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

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

  QApplication::setStyle(MakeProgramStyle());
  // Each window also sets it on its controls, which a platform theme's font
  // set later cannot then change.
  QApplication::setFont(ProgramFont());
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
    cor->KeepInView(main->dr());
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
  // Whole device pixels per pixel on high-density screens.
  UseWholeScaleFactors();
  std::optional<DisplayOpening> opening(std::in_place);
  QApplication app(argc, argv);
  opening.reset();
  // SIGTERM, SIGHUP and SIGINT end the event loop like "Выход".
  TerminationSignals ending;
  PrepareApplication();
  CreateWindows().main->show();
  int code = QApplication::exec();
  // Ended by a signal: nobody may be there to press OK, so what the way out
  // has to say (the favourites that could not be saved) goes to standard
  // error instead of a box that would wait.
  std::optional<StderrMessageSink> unattended;
  if (ending.Received() != 0) {
    unattended.emplace(std::cerr, "tracelon");
    InstallWindowMessages(&*unattended);
  }
  DestroyWindows();
  InstallWindowMessages(nullptr);
  return ending.ExitCode(code);
}

}  // namespace tracelon
