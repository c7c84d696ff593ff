#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

namespace rv {

// What a window opened from the console hands back when it closes.
struct WindowResult {
    bool opened = false;        // a window was shown
    bool cancelledForm = true;  // CancelledForm (CancelledForm1 of the refill window)
    bool entrySaved = false;    // EntrySaved
    QVariantMap values;         // any other property read back (Shift, Entered, Rights, ...)
};

// Opens one window (role = the window's class name, e.g. "frmCommEntry"): sets the properties, shows it
// (modally through ShowModal, or modeless where the window is modeless) and reads its result back.
using WindowOpener = std::function<WindowResult(const QVariantMap& properties)>;

// The windows the console opens are reached through this registry, so that the console does not depend on
// the folders that hold them; each folder registers its windows at start-up and tests register fakes.
void registerConsoleWindow(const QString& role, WindowOpener opener);
void unregisterConsoleWindow(const QString& role);
void clearConsoleWindows();
bool consoleWindowAvailable(const QString& role);
// Opens the window; a role nobody registered opens nothing and answers a cancelled result.
WindowResult openConsoleWindow(const QString& role, const QVariantMap& properties = {});

// Registers the session, printing and report-parameter windows the console opens (shift, lock screen,
// rights, options, PDF and barcode set-up, verification, census by station, dangerous-drug report), leaving any window already registered in place.
void registerSessionWindows();

}  // namespace rv
