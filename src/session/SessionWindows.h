#pragma once

namespace rv {

// Registers the session windows with the window registry: shift, lock screen, rights, options.
void registerSessionWindows();

}  // namespace rv
