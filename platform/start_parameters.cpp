/*
 * Holds the run's start parameters as one copy; references handed out earlier see the values of a
 * later set.
 */
#include "platform/start_parameters.h"

namespace velmira::platform {

namespace {
StartParameters programStartParameters;
}  // namespace

const StartParameters& ProgramStartParameters() {
  return programStartParameters;
}

void SetProgramStartParameters(const StartParameters& parameters) {
  programStartParameters = parameters;
}

}  // namespace velmira::platform
