#pragma once
#include <QString>
#include <optional>

class QWidget;

namespace rv {

// How the console opens the session windows, in one call each.

// Sets Shift when given, shows the shift window modally and answers Shift afterwards.
qint16 OpenShiftWindow(std::optional<qint16> shift = std::nullopt);

struct LockScreenResult {
    bool entered = false;  // Entered after the screen closed
    QString rights;        // Rights of the employee who last unlocked
    bool takenOver = false;  // another employee unlocked: reload that employee's rights
};
// Sets Entered when given (the log-off command clears it; the idle lock leaves it), shows the lock
// screen modally and answers what the console reads back.
LockScreenResult OpenLockScreen(std::optional<bool> entered = std::nullopt);

// The rights window, modally.
void OpenUserSettingWindow(QWidget* parent = nullptr);
// The options window, without blocking; it deletes itself when closed.
void OpenOptionsWindow(QWidget* parent = nullptr);

}  // namespace rv
