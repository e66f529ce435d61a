// The termination signals with no event loop running, as while the windows
// are destroyed at the end: the first one is only noted (the program ends in
// order, with 128 + its number), the second one, of any of the three kinds,
// ends the program at once. Each case runs in a child process of its own.
#include "app/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tracelon {
namespace {

// The application object each child process makes, as the program does.
struct OneApplication {
  int argc = 1;
  char name[9] = "tracelon";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
};

// Notes `first`, then meets `second`, which must end it; exits 0 should it
// live on.
[[noreturn]] void TwoSignals(int first, int second) {
  OneApplication app;
  TerminationSignals ending;
  std::raise(first);
  std::fprintf(stderr, "noted %d, exit code %d\n", ending.Received(), ending.ExitCode(0));
  std::fflush(stderr);
  std::raise(second);
  std::_Exit(0);
}

TEST(TerminationSignalsTest, SecondSignalEndsTheProgramAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int first;
    int second;
  };
  for (const Case& c : {Case{SIGTERM, SIGTERM}, Case{SIGTERM, SIGINT}, Case{SIGHUP, SIGTERM},
                        Case{SIGINT, SIGHUP}}) {
    const std::string noted =
        "noted " + std::to_string(c.first) + ", exit code " + std::to_string(128 + c.first);
    EXPECT_EXIT(TwoSignals(c.first, c.second), ::testing::KilledBySignal(c.second), noted)
        << c.first << " then " << c.second;
  }
}

// A signal the program was started with ignored (nohup) stays ignored, and
// the end of another signal leaves it so: the program lives on after it.
[[noreturn]] void IgnoredFromTheStart(int ignored, int first) {
  std::signal(ignored, SIG_IGN);
  OneApplication app;
  TerminationSignals ending;
  std::raise(ignored);
  std::fprintf(stderr, "noted %d\n", ending.Received());
  std::raise(first);
  std::raise(ignored);
  std::fprintf(stderr, "then noted %d\n", ending.Received());
  std::_Exit(3);
}

TEST(TerminationSignalsTest, SignalIgnoredFromTheStartStaysIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(IgnoredFromTheStart(SIGHUP, SIGTERM), ::testing::ExitedWithCode(3),
              "noted 0\nthen noted " + std::to_string(SIGTERM));
}

}  // namespace
}  // namespace tracelon
