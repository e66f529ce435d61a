/*
 * Rounds scale factors given as text in the environment and writes them back for Qt to read. The
 * policy is looked up first, handed to Qt, and then applied to both variables, so that Qt's own
 * rounding and this one agree. A setting is taken apart at its semicolons and equals signs, and
 * the numbers alone are replaced.
 */
#include "gui/ScreenScale.h"

#include <QGuiApplication>
#include <QList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tracelon {

namespace {

using Policy = Qt::HighDpiScaleFactorRoundingPolicy;

const char* const FactorVariable = "QT_SCALE_FACTOR";
const char* const ScreenFactorsVariable = "QT_SCREEN_SCALE_FACTORS";
const char* const PolicyVariable = "QT_SCALE_FACTOR_ROUNDING_POLICY";

QByteArray RoundedNumber(const QByteArray& text, Policy policy) {
  bool number = false;
  const double factor = text.trimmed().toDouble(&number);
  // Written as a negation so that NaN, which compares false with everything, is returned unchanged
  // along with zero and negative numbers.
  if (!number || !(factor > 0)) return text;
  return QByteArray::number(RoundedScaleFactor(factor, policy));
}

}  // namespace

Qt::HighDpiScaleFactorRoundingPolicy ScaleRoundingPolicy() {
  // An unset variable reads as empty, matches no name and so ends at Round, as does a name in
  // other letter case.
  const QByteArray named = qgetenv(PolicyVariable);
  for (const auto& [name, policy] :
       {std::pair{"Round", Policy::Round}, std::pair{"Ceil", Policy::Ceil},
        std::pair{"Floor", Policy::Floor}, std::pair{"RoundPreferFloor", Policy::RoundPreferFloor},
        std::pair{"PassThrough", Policy::PassThrough}}) {
    if (named == name) return policy;
  }
  return Policy::Round;
}

double RoundedScaleFactor(double factor, Policy policy) {
  double rounded = factor;
  switch (policy) {
    case Policy::Round:
      rounded = std::floor(factor + 0.5);
      break;
    case Policy::Ceil:
      rounded = std::ceil(factor);
      break;
    case Policy::Floor:
      rounded = std::floor(factor);
      break;
    case Policy::RoundPreferFloor:
      // The limit is three quarters: 1.5 gives 1, while 1.75 gives 2.
      rounded = factor - std::floor(factor) < 0.75 ? std::floor(factor) : std::ceil(factor);
      break;
    case Policy::PassThrough:
    case Policy::Unset:
      // Returns ahead of the lower bound, so 0.8 stays 0.8 here.
      return factor;
  }
  // Round turns 0.3 into 0, a scale that would leave nothing to see; it becomes 1.
  return std::max(rounded, 1.0);
}

QByteArray RoundedScaleSetting(const QByteArray& setting, Policy policy) {
  QList<QByteArray> items = setting.split(';');
  for (QByteArray& item : items) {
    const qsizetype equals = item.indexOf('=');
    if (equals < 0) {
      item = RoundedNumber(item, policy);
    } else {
      // The screen's name and the equals sign are kept: under Round, "HDMI-1=1.5" becomes
      // "HDMI-1=2".
      item = item.left(equals + 1) + RoundedNumber(item.mid(equals + 1), policy);
    }
  }
  return items.join(';');
}

void UseWholeScaleFactors() {
  const Policy policy = ScaleRoundingPolicy();
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(policy);
  for (const char* variable : {FactorVariable, ScreenFactorsVariable}) {
    if (!qEnvironmentVariableIsSet(variable)) continue;
    const QByteArray setting = qgetenv(variable);
    const QByteArray rounded = RoundedScaleSetting(setting, policy);
    if (rounded != setting) qputenv(variable, rounded);
  }
}

}  // namespace tracelon
