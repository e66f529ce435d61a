// The draw command: the empty plot for the ranges of the fields, then F1 in
// red and F2 in blue, point by point from the lower x bound with the step.
#include <cmath>
#include <limits>
#include <string>

#include "platform/Failures.h"
#include "platform/Maths.h"
#include "recognition/CompiledFormula.h"
#include "recognition/EvaluationWork.h"
#include "tracel_unit/PlotUnit.h"

namespace tracelon {

namespace {

constexpr const char* ZeroDivideText = "Произошла математическая ошибка. Деление на ноль. Код 001.";
constexpr const char* UnderflowText =
    "Произошла математическая ошибка. Переполнение стёка в операции с числами с плавающей "
    "точкой. Код 002.";
constexpr const char* InvalidOpText =
    "Произошла математическая ошибка. Инструкция с недопустимыми аргументами. Код 003.";
constexpr const char* BadInputText = "Проверьте правильность ввода исходных данных.";
constexpr const char* UnknownFailureText = "Произошла неопознаная ошибка. Код 1021.";

double FieldNumber(PlotHost& host, Field field) {
  return ToDouble(TextToNumber(host.FieldText(field)));
}

// The step must bring x beyond xmax in a bounded number of points: above zero,
// not more than MaxCurveSteps steps over the range, and at least one unit in
// the last place of the x of largest magnitude on the range, so that adding it
// moves every x of the range (a smaller step may leave some x unchanged).
bool StepAccepted(double step, Extended xmin, Extended xmax) {
  if (!(step > 0)) return false;
  if (xmin > xmax) return true;  // the first step already ends the curve
  const Extended largest = std::fmax(std::fabs(xmin), std::fabs(xmax));
  const Extended unit =
      std::nextafter(largest, std::numeric_limits<Extended>::infinity()) - largest;
  if (static_cast<Extended>(step) < unit) return false;
  return !((xmax - xmin) / step > MaxCurveSteps);
}

// A curve whose points would take more than MaxCurveWork to evaluate.
struct CurveRefused {};

class CurvePlotter {
 public:
  CurvePlotter(PlotUnit& unit, PlotHost& host, double step, Extended xmax)
      : unit_(unit), host_(host), step_(step), xmax_(xmax) {}

  void Plot(Field field, Colour colour) {
    Canvas& canvas = unit_.dr;
    canvas.SetPenColor(colour);
    const CompiledFormula formula = CompiledFormula::Prepare(host_.FieldText(field));
    unit_.PlotX = TextToNumber(host_.FieldText(Field::xme));
    const Extended points = xmax_ > unit_.PlotX ? (xmax_ - unit_.PlotX) / step_ + 2 : 2;
    if (points * PointWork(formula) > MaxCurveWork) throw CurveRefused{};
    // In segment mode the pen stands at the last point that evaluated; after
    // a point that did not, the line starts again at the next one that does.
    bool penPlaced = false;
    if (Evaluate(formula)) {
      canvas.MoveToEx(TrueColumn(unit_.mapping, unit_.PlotX),
                      TrueRow(unit_.mapping, unit_.PlotValue));
      penPlaced = true;
    }
    do {
      unit_.PlotX = unit_.PlotX + step_;
      if (!Evaluate(formula)) {
        penPlaced = false;
        continue;
      }
      const int64_t column = TrueColumn(unit_.mapping, unit_.PlotX);
      const int64_t row = TrueRow(unit_.mapping, unit_.PlotValue);
      if (unit_.PixelMode == 1) {
        canvas.SetPixel(column, row, colour);
      } else if (penPlaced) {
        canvas.LineTo(column, row);
      } else {
        canvas.MoveToEx(column, row);
        penPlaced = true;
      }
    } while (!(unit_.PlotX > xmax_));
  }

 private:
  bool Evaluate(const CompiledFormula& formula) {
    return formula.Evaluate(unit_.PlotX, unit_.PlotValue);
  }

  PlotUnit& unit_;
  PlotHost& host_;
  double step_;
  Extended xmax_;
};

}  // namespace

void DrawCommand(PlotUnit& unit, PlotHost& host) {
  host.ShowWait();
  unit.Plotted = 1;
  unit.dr.RepaintNow();

  Extended xmin = 0;
  Extended xmax = 0;
  double step = 0;
  try {
    const double xminValue = FieldNumber(host, Field::xme);
    const double yminValue = FieldNumber(host, Field::yme);
    const double xmaxValue = FieldNumber(host, Field::xmae);
    const double ymaxValue = FieldNumber(host, Field::ymae);
    DrawAxes(unit, xminValue, yminValue, xmaxValue, ymaxValue);
    step = ToDouble(TextToNumber(host.FieldText(Field::stepe)));
    xmin = TextToNumber(host.FieldText(Field::xme));
    xmax = TextToNumber(host.FieldText(Field::xmae));
  } catch (...) {
    host.CloseWait();
    throw;
  }

  auto handled = [&](const char* text, MessageKind kind) {
    host.CloseWait();
    host.Messages().ShowMessageBox(text, kind);
    unit.dr.RepaintNow();
    unit.Plotted = 0;
  };

  if (!StepAccepted(step, xmin, xmax)) {
    handled(StepRefusedText, MessageKind::Warning);
  } else {
    try {
      CurvePlotter plotter(unit, host, step, xmax);
      plotter.Plot(Field::fni, clRed);
      if (!host.FieldText(Field::fni1).empty()) plotter.Plot(Field::fni1, clBlue);
    } catch (const CurveRefused&) {
      handled(CurveRefusedText, MessageKind::Warning);
    } catch (const EZeroDivide&) {
      handled(ZeroDivideText, MessageKind::Error);
    } catch (const EUnderflow&) {
      handled(UnderflowText, MessageKind::Error);
    } catch (const EInvalidOp&) {
      handled(InvalidOpText, MessageKind::Error);
    } catch (const EAccessViolation&) {
      handled(BadInputText, MessageKind::Error);
    } catch (...) {
      host.CloseWait();
      host.Messages().ShowMessageBox(UnknownFailureText, MessageKind::Error);
      throw;
    }
  }

  DrawFrame(unit.dr);
  host.CloseWait();
}

}  // namespace tracelon
