#pragma once

namespace rv {

// Registers the posted-items lists with the window registry (frmListPosted, frmListPostedOP,
// frmListPostedCash, frmListPostedEM) and the report window's openers of the printed lists and the
// drug profile (codes 9, 10, 16 and 94).
void registerPostedWindows();

}  // namespace rv
