#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

namespace rv {

// What a window opened through the registry hands back when it closes.
struct WindowResult {
    bool opened = false;        // a window was shown
    bool cancelledForm = true;  // CancelledForm (CancelledForm1 of the refill window)
    bool entrySaved = false;    // EntrySaved
    QVariantMap values;         // any other property read back (Shift, Entered, Rights, ...)
};

// Opens one window (role = the window's class name, e.g. "frmCommEntry"): sets the properties, shows it
// (modally through ShowModal, or modeless where the window is modeless) and reads its result back.
// Property names are constants beside each window (frmShift::Property::Shift).
using WindowOpener = std::function<WindowResult(const QVariantMap& properties)>;

// Windows reach each other through this registry, so that no folder depends on the folders that hold the
// windows it opens; each folder registers its windows from the program's start-up (registerXxxWindows)
// and tests register fakes.
void registerWindow(const QString& role, WindowOpener opener);
void unregisterWindow(const QString& role);
void clearWindows();
bool windowAvailable(const QString& role);
// Opens the window; a role nobody registered opens nothing and answers a cancelled result.
WindowResult openWindow(const QString& role, const QVariantMap& properties = {});

}  // namespace rv
