// Where the program icon is found among the program's resources.
#pragma once

namespace tracelon {

// ":/icons/tracelon.png", a 256 x 256 picture for QApplication::setWindowIcon.
const char* ProgramIconPath();

}  // namespace tracelon
