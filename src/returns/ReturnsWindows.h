#pragma once

namespace rv {

// Registers the return windows with the window registry: frmReturn (in-patient), frmReturnOP
// (out-patient), both in return or adjustment mode, and frmPostReturn (a station's return request).
void registerReturnsWindows();

}  // namespace rv
