// The program icon lives in the resources of tracelon_icons.
#include "info/IconResource.h"

namespace tracelon {

const char* ProgramIconPath() { return ":/icons/tracelon.png"; }

}  // namespace tracelon
