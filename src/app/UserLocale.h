// The user's locale as the program reads it at start-up.
#pragma once

namespace tracelon {

// The decimal separator of the user's locale as Qt's system locale reads it
// (LC_ALL, LC_NUMERIC, LANG): '.' where its decimal point is ".", else ','.
char LocaleDecimalSeparator();

}  // namespace tracelon
