/*
 * Supplies the shared empty name and the fatal missing-id error for diagram lookups.
 */
#include "gameplay/Diagram.h"

namespace Nerith::detail {

const std::string NoName;

void FailMissing(const char* what, long long id) {
    AssertFail(std::string("The diagram has no ") + what + " " + std::to_string(id));
}

} // namespace Nerith::detail
