#include "formula/FormulaFunctions.h"

#include <cmath>

#include "numeric/Maths.h"

namespace tracelon {

bool ApplyFormulaFunction(std::size_t index, Extended v, Extended& result) {
  switch (index) {
    case 0:
      result = Sin(v);
      return true;
    case 1:
      result = Cos(v);
      return true;
    case 2: {
      const Extended cosine = Cos(v);
      if (std::fabs(cosine) < NearZero) return false;
      result = Divide(Sin(v), cosine);
      return true;
    }
    case 3: {
      const Extended sine = Sin(v);
      if (std::fabs(sine) < NearZero) return false;
      result = Divide(Cos(v), sine);
      return true;
    }
    case 4:
      if (std::fabs(v) > 1) return false;
      result = ArcSin(v);
      return true;
    case 5:
      if (std::fabs(v) > 1) return false;
      result = ArcCos(v);
      return true;
    case 6:
      result = ArcTan(v);
      return true;
    case 7:
      result = std::fabs(v);
      return true;
    case 8:
      if (v < NearZero) return false;
      result = Ln(v);
      return true;
    case 9:
      if (v < 0) return false;
      result = DecimalLog(v);
      return true;
    case 10:
      result = Exp(v);
      return true;
    default:
      return false;
  }
}

}  // namespace tracelon
