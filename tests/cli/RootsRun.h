// `tracelon roots` run as the tests call it: with the separator ",", its
// standard output and error kept.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "SeparatorScope.h"
#include "cli/RootsCommand.h"

namespace tracelon::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome Roots(const std::vector<std::string>& args) {
  const SeparatorScope comma(',');
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunRootsCommand(args, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace tracelon::testing
