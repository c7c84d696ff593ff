#pragma once
#include <QWidget>
#include <functional>

namespace rv {

// The start procedure: refuses a second copy, logs the user on, loads the hospital's configuration,
// connects the components and shows the main console. Answers true when the console is showing;
// after any failure end no window is left open.
bool Main();

// Creates the 21 components of the creation table; an error is re-raised as vbObjectError + 100.
void registerDLLS();
// Connects the components in their order, advancing the splash bar; true only when all 21 connected.
bool InitConnections();

// The main console is created through this, so that start-up stands below the console's folder.
using ConsoleFactory = std::function<QWidget*()>;
void setConsoleFactory(ConsoleFactory factory);

class frmSplash;
// The splash window while start-up runs (nullptr outside it).
frmSplash* currentSplash();

}  // namespace rv
