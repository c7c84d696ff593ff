#pragma once

namespace rv {

// Registers the class identifiers of every component we stand in for (idempotent).
void registerStandardComponents();

}  // namespace rv
