#pragma once

namespace rv {

// The cash credit advice's windows: the advice entry and the advice list of a receipt.
void registerCreditAdviceWindows();

}  // namespace rv
