/*
 * Checks the wording of message titles and error reports, and how RunGuarded turns what a handler
 * throws into a report. The wording functions run over tables of input and expected text. The
 * RunGuarded tests give it a RecordingMessageSink and a handler, then compare the sink's whole
 * message list, so an extra or misplaced message fails as well as a wrong one.
 */
#include "messages/MessageBox.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "messages/RecordingMessageSink.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

using Message = RecordingMessageSink::Message;

TEST(MessageTitleTest, NamesEachKind) {
  EXPECT_STREQ(MessageTitle(MessageKind::Warning), "Warning");
  EXPECT_STREQ(MessageTitle(MessageKind::Error), "Error");
  EXPECT_STREQ(MessageTitle(MessageKind::Information), "Information");
}

// A "." is appended exactly when the last character sorts after ".".
TEST(ErrorReportTextTest, AppendsAPointAfterCharactersThatSortAfterIt) {
  // The order is by character code: "!", "'" and "-" come before ".", and "/" comes right after
  // it. The Cyrillic text ends in a character far above "." and so gets a point. An empty message
  // has no last character and stays empty.
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
      {"Invalid floating point operation", "Invalid floating point operation."},
      {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"Quoted '", "Quoted '"},
      {"minus -", "minus -"},
      {"slash /", "slash /."},
      {"digit 1", "digit 1."},
      {"brace }", "brace }."},
      {"Ошибка", "Ошибка."},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorReportText(c.message), c.text);
  }
}

TEST(ErrorReportTitleTest, IsTheFileNameWithoutPathOrExtension) {
  // Both "/" and "\" end the path, and only the last extension goes: "archive.tar.gz" keeps
  // ".tar". A point in a directory name, as in "/opt/my.tools", starts no extension. The first
  // letter becomes upper case, the rest lower case.
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/tracelon", "Tracelon"},
      {"tracelon", "Tracelon"},
      {"./build/TRACELON", "Tracelon"},
      {"C:\\Program Files\\Tracelon\\TRACELON.EXE", "Tracelon"},
      {"/opt/my.tools/plot.bin", "Plot"},
      {"/opt/archive.tar.gz", "Archive.tar"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorReportTitle(c.path), c.title);
  }
}

TEST(RunGuardedTest, RunsAHandlerThatSucceedsWithoutAReport) {
  RecordingMessageSink sink;
  bool ran = false;
  RunGuarded(sink, [&] {
    ran = true;
    sink.ShowMessageBox("Готово", MessageKind::Information);
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(sink.Messages(),
            std::vector<Message>{RecordingMessageSink::Box(MessageKind::Information, "Готово")});
}

// Whatever leaves a handler becomes one default error report, and the next
// handler runs as usual.
TEST(RunGuardedTest, ReportsEveryFailureThatLeavesAHandler) {
  // The last two reports are fixed texts: what() of bad_alloc differs between libraries, and a
  // thrown int has no text. The others pass on the failure's own text under the point rule, so
  // "Broken." gains no second point.
  const struct {
    const char* name;
    std::function<void()> handler;
    const char* report;
  } cases[] = {
      {"conversion", [] { TextToNumber("abc"); }, "'abc' is not a valid floating point value."},
      {"integer", [] { TextToInteger("1,5"); }, "'1,5' is not a valid integer value."},
      {"division", [] { Divide(1, 0); }, "Floating point division by zero."},
      {"overflow", [] { Exp(1e6L); }, "Floating point overflow."},
      {"invalid", [] { Ln(-1); }, "Invalid floating point operation."},
      {"access", [] { throw EAccessViolation("Access violation at address 0"); },
       "Access violation at address 0."},
      {"standard", [] { throw std::runtime_error("Broken."); }, "Broken."},
      {"memory", [] { throw std::bad_alloc(); }, "Out of memory."},
      {"anything", [] { throw 42; }, "Unknown failure."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMessageSink sink;
    RunGuarded(sink, c.handler);
    bool nextRan = false;
    // Uses the same sink, so the comparison below also shows that a handler that succeeds adds
    // nothing.
    RunGuarded(sink, [&] { nextRan = true; });
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(sink.Messages(), std::vector<Message>{RecordingMessageSink::Report(c.report)});
  }
}

// Boxes shown before the failure stay, in order, before its report.
TEST(RunGuardedTest, KeepsTheBoxesShownBeforeTheFailure) {
  RecordingMessageSink sink;
  RunGuarded(sink, [&] {
    sink.ShowMessageBox("Введены не все данные", MessageKind::Warning);
    Divide(0, 0);
    sink.ShowMessageBox("never shown", MessageKind::Error);
  });
  // The extra parentheses keep the commas of the brace list from splitting the macro's arguments.
  EXPECT_EQ(sink.Messages(),
            (std::vector<Message>{
                RecordingMessageSink::Box(MessageKind::Warning, "Введены не все данные"),
                RecordingMessageSink::Report("Invalid floating point operation.")}));
}

}  // namespace
}  // namespace tracelon
