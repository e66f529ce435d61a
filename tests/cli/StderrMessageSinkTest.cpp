// The command line's message sink: one line per box, and whether any was shown.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/StderrMessageSink.h"
#include "messages/MessageBox.h"

namespace tracelon {
namespace {

TEST(StderrMessageSink, WritesOneLinePerBoxUnderItsTitle) {
  std::ostringstream out;
  StderrMessageSink sink(out, "Tracelon");
  EXPECT_FALSE(sink.AnyShown());
  sink.ShowMessageBox("Деление на ноль.", MessageKind::Error);
  EXPECT_TRUE(sink.AnyShown());
  sink.ShowMessageBox("Введите функцию.", MessageKind::Warning);
  sink.ShowMessageBox("Готово", MessageKind::Information);
  // A box is headed by its kind, a report by the title given to the constructor.
  sink.ShowErrorReport("'abc' is not a valid floating point value.");
  EXPECT_EQ(out.str(),
            "Error: Деление на ноль.\n"
            "Warning: Введите функцию.\n"
            "Information: Готово\n"
            "Tracelon: 'abc' is not a valid floating point value.\n");
}

TEST(StderrMessageSink, ReportOfAGuardedHandlerCountsAsShown) {
  std::ostringstream out;
  StderrMessageSink sink(out, "Tracelon");
  RunGuarded(sink, [] {});
  EXPECT_FALSE(sink.AnyShown());
  // RunGuarded catches the exception and hands its text to the sink, so nothing leaves this call.
  // The text thrown has no full stop and the line written has one, while the report in the test
  // above, which already ends in one, gets no second.
  RunGuarded(sink, [] { throw std::runtime_error("Floating point overflow"); });
  EXPECT_TRUE(sink.AnyShown());
  EXPECT_EQ(out.str(), "Tracelon: Floating point overflow.\n");
}

}  // namespace
}  // namespace tracelon
