/*
 * Maps each edit to its starting text, splicing the separator into the decimals; a value outside
 * the enumeration gives an empty text.
 */
#include "roots/AnalysisHost.h"

namespace tracelon {

std::string DesignText(AnalysisField field, char separator) {
  switch (field) {
    case AnalysisField::hv:
      return std::string("0") + separator + "05";
    case AnalysisField::ev:
      return std::string("0") + separator + "001";
    case AnalysisField::r:
      return "4";
  }
  return "";
}

}  // namespace tracelon
