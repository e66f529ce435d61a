/*
 * Computes one function of a formula by its number. Where the argument is limited it is tested
 * before the result is written, so a return of false leaves result as the caller set it, while
 * failures inside the maths routines leave as exceptions.
 */
#include "formula/FormulaFunctions.h"

#include <cmath>

#include "numeric/Maths.h"

namespace tracelon {

bool ApplyFormulaFunction(FormulaFunction function, Extended v, Extended& result) {
  switch (function) {
    case FormulaFunction::Sin:
      result = Sin(v);
      return true;
    case FormulaFunction::Cos:
      result = Cos(v);
      return true;
    case FormulaFunction::Tg: {
      const Extended cosine = Cos(v);
      // The divisor itself is tested, so the quotient below is never formed with a cosine nearer
      // zero than the threshold.
      if (std::fabs(cosine) < NearZero) return false;
      result = Divide(Sin(v), cosine);
      return true;
    }
    case FormulaFunction::Ctg: {
      const Extended sine = Sin(v);
      if (std::fabs(sine) < NearZero) return false;
      result = Divide(Cos(v), sine);
      return true;
    }
    case FormulaFunction::ArcSin:
      if (std::fabs(v) > 1) return false;
      result = ArcSin(v);
      return true;
    case FormulaFunction::ArcCos:
      if (std::fabs(v) > 1) return false;
      result = ArcCos(v);
      return true;
    case FormulaFunction::ArcTg:
      result = ArcTan(v);
      return true;
    case FormulaFunction::Abs:
      result = std::fabs(v);
      return true;
    case FormulaFunction::Ln:
      if (v < NearZero) return false;
      result = Ln(v);
      return true;
    case FormulaFunction::Lg:
      // Zero and tiny positive values pass here, unlike in ln: 1e-11 fails there but goes on to
      // DecimalLog.
      if (v < 0) return false;
      result = DecimalLog(v);
      return true;
    case FormulaFunction::Exp:
      result = Exp(v);
      return true;
  }
  return false;
}

}  // namespace tracelon
