// The favourites window on large favourites files, on the offscreen platform
// in the Fusion style the program uses: three files of N lines each (formula
// F1, formula F2, a Russian comment), the window's creation (it reads the three
// files), its destruction (which writes nothing when no list changed), adding
// and deleting an entry (each writes the lists it changed), and opening a pick
// list's popup.
// The counters show the files' size, the process's memory before the first
// window (base), its peak while the window is created, used and destroyed, and
// that peak less the base against the files' size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/favourites/FavPickList.h"
#include "gui/favourites/TFav.h"
#include "messages/RecordingMessageSink.h"

namespace {

namespace fs = std::filesystem;
using tracelon::TFav;

// A directory of its own for the run, the working directory while it lasts.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "favourites-window-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    start_ = fs::current_path();
    if (!path_.empty()) fs::current_path(path_);
  }
  ~BenchDir() {
    fs::current_path(start_);
    if (!path_.empty()) fs::remove_all(path_);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  bool Valid() const { return !path_.empty(); }

 private:
  fs::path path_;
  fs::path start_;
};

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 if absent.
double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return -1;
}

// Starts a new peak: the peak is the present size from here on, after the
// memory the benchmarks before freed is given back to the system. Where the
// system does not allow it the peak stays that of the whole process.
void ResetPeak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes the three files of `lines` lines each, a line at a time; returns
// their size in bytes.
std::uintmax_t WriteFiles(int64_t lines) {
  std::ofstream form("form.sdd", std::ios::binary | std::ios::trunc);
  std::ofstream form1("form1.sdd", std::ios::binary | std::ios::trunc);
  std::ofstream comm("comm.sdd", std::ios::binary | std::ios::trunc);
  for (int64_t i = 0; i < lines; ++i) {
    const std::string n = std::to_string(i);
    form << "sin(x)*cos(x)+" << n << "\r\n";
    form1 << "x^2-" << n << "\r\n";
    comm << "\xEA\xEE\xEC\xEC\xE5\xED\xF2\xE0\xF0\xE8\xE9 " << n << "\r\n";  // комментарий
  }
  form.close();
  form1.close();
  comm.close();
  return fs::file_size("form.sdd") + fs::file_size("form1.sdd") + fs::file_size("comm.sdd");
}

// The main window's two formula fields and the messages the window shows.
struct Surroundings {
  QLineEdit fni;
  QLineEdit fni1;
  tracelon::RecordingMessageSink sink;
};

double BaseMegabytes() {
  static const double base = StatusMegabytes("VmRSS");
  return base;
}

void SetMemoryCounters(benchmark::State& state, std::uintmax_t fileBytes, double peak) {
  const double files = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
  state.counters["files_MB"] = files;
  state.counters["base_MB"] = BaseMegabytes();
  state.counters["peak_MB"] = peak;
  state.counters["peak_less_base_per_file_size"] = (peak - BaseMegabytes()) / files;
}

// Creation (reading the three files, filling the pick lists) and, not timed,
// destruction. The peak covers both.
void CreateWindow(benchmark::State& state) {
  BaseMegabytes();
  BenchDir dir;
  if (!dir.Valid()) return state.SkipWithError("no temporary directory");
  const std::uintmax_t fileBytes = WriteFiles(state.range(0));
  Surroundings around;
  ResetPeak();
  double held = 0;
  for (auto _ : state) {
    auto fav = std::make_unique<TFav>(&around.fni, &around.fni1, &around.sink);
    benchmark::DoNotOptimize(fav.get());
    state.PauseTiming();
    held = StatusMegabytes("VmRSS");
    fav.reset();
    state.ResumeTiming();
  }
  SetMemoryCounters(state, fileBytes, StatusMegabytes("VmHWM"));
  // What the process holds with the window made.
  state.counters["held_MB"] = held;
  if (!around.sink.Messages().empty()) state.SkipWithError("the window showed a message");
}
BENCHMARK(CreateWindow)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Destruction alone, after no change: the files are left as they are.
void DestroyWindow(benchmark::State& state) {
  BenchDir dir;
  if (!dir.Valid()) return state.SkipWithError("no temporary directory");
  const std::uintmax_t fileBytes = WriteFiles(state.range(0));
  Surroundings around;
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    auto fav = std::make_unique<TFav>(&around.fni, &around.fni1, &around.sink);
    state.ResumeTiming();
    fav.reset();
  }
  SetMemoryCounters(state, fileBytes, StatusMegabytes("VmHWM"));
  if (!around.sink.Messages().empty()) state.SkipWithError("the window showed a message");
}
BENCHMARK(DestroyWindow)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening and closing the popup of the formula F1 pick list, with the first
// or the last entry chosen.
void OpenPickList(benchmark::State& state) {
  BenchDir dir;
  if (!dir.Valid()) return state.SkipWithError("no temporary directory");
  WriteFiles(state.range(0));
  Surroundings around;
  TFav fav(&around.fni, &around.fni1, &around.sink);
  fav.show();
  const bool last = state.range(1) != 0;
  fav.form()->Select(last ? fav.form()->count() - 1 : 0);
  for (auto _ : state) {
    fav.form()->showPopup();
    if (!fav.form()->view()->isVisible()) return state.SkipWithError("no popup");
    fav.form()->hidePopup();
  }
  state.counters["popup_height"] = fav.form()->view()->window()->height();
  state.SetLabel(last ? "last chosen" : "first chosen");
  if (!around.sink.Messages().empty()) state.SkipWithError("the window showed a message");
}
BENCHMARK(OpenPickList)
    ->ArgsProduct({{10, 1000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

// The offscreen platform says at every popup what it cannot do; the rest is
// printed.
void QuietOffscreen(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%d: %s\n", static_cast<int>(type), qPrintable(message));
}

// The first opening after the window's creation, when the list lays out
// its rows.
void OpenPickListFirstTime(benchmark::State& state) {
  BenchDir dir;
  if (!dir.Valid()) return state.SkipWithError("no temporary directory");
  WriteFiles(state.range(0));
  Surroundings around;
  for (auto _ : state) {
    state.PauseTiming();
    auto fav = std::make_unique<TFav>(&around.fni, &around.fni1, &around.sink);
    fav->show();
    state.ResumeTiming();
    fav->form()->showPopup();
    state.PauseTiming();
    if (!fav->form()->view()->isVisible()) return state.SkipWithError("no popup");
    fav->form()->hidePopup();
    fav.reset();
    state.ResumeTiming();
  }
  if (!around.sink.Messages().empty()) state.SkipWithError("the window showed a message");
}
BENCHMARK(OpenPickListFirstTime)
    ->Arg(10)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Adding an entry at the end and deleting the first one, in all three lists
// of N entries.
void AddAndDeleteEntry(benchmark::State& state) {
  BenchDir dir;
  if (!dir.Valid()) return state.SkipWithError("no temporary directory");
  WriteFiles(state.range(0));
  Surroundings around;
  TFav fav(&around.fni, &around.fni1, &around.sink);
  fav.fr1()->setText(QStringLiteral("sin(x)"));
  fav.comm()->setText(QStringLiteral("новая"));
  for (auto _ : state) {
    fav.addfClick();
    for (tracelon::FavPickList* list : {fav.form(), fav.form1(), fav.commin()}) list->Select(0);
    fav.delClick();
  }
  if (fav.form()->count() != state.range(0))
    state.SkipWithError("the entries did not come out even");
  if (!around.sink.Messages().empty()) state.SkipWithError("the window showed a message");
}
BENCHMARK(AddAndDeleteEntry)->Arg(10)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietOffscreen);
  QApplication app(argc, argv);
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
