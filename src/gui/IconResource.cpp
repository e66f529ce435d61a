// The program icon lives in the resources of tracelon_icons.
#include "gui/IconResource.h"

namespace tracelon {

const char* ProgramIconPath() { return ":/icons/tracelon.png"; }

}  // namespace tracelon
