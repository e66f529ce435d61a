/*
 * Folds every system decimal point other than "." into a comma.
 */
#include "app/UserLocale.h"

#include <QLocale>
#include <QString>

namespace tracelon {

char LocaleDecimalSeparator() {
  return QLocale::system().decimalPoint() == QStringLiteral(".") ? '.' : ',';
}

}  // namespace tracelon
