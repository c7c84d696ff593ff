#pragma once
#include <QString>
#include <functional>

class QObject;

namespace rv {

// Event procedures that the window system starts without the user's input (an activation, a focus lost
// because another window was clicked, a restored window shown again, a timer, a paint) also come while a
// statement waits for another workstation's lock, whose event processing keeps the windows painting. Such a
// procedure must not use the database there: it runs at once, or once the wait has ended (while `owner`
// lives). Calls under the same `key` that come while one is due join it, so that it runs once.
void afterLockWaitOnce(QObject* owner, const char* key, std::function<void()> act);

// The same for an event procedure under the error convention (guardEvent); `procedure` is its key.
void guardAfterLockWait(QObject* owner, const QString& object, const QString& procedure, std::function<void()> body);

}  // namespace rv
