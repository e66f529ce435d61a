/*
 * Gives each field a fixed start text; only the step uses the separator, so '.' gives 0.001, and
 * other values give empty text.
 */
#include "plot/PlotUnit.h"

namespace tracelon {

std::string DesignText(Field field, char separator) {
  switch (field) {
    case Field::xme:
      return "-10";
    case Field::xmae:
      return "10";
    case Field::yme:
      return "-5";
    case Field::ymae:
      return "5";
    case Field::stepe:
      return std::string("0") + separator + "001";
    case Field::fni:
    case Field::fni1:
      return "";
  }
  return "";
}

}  // namespace tracelon
