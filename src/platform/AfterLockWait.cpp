/*
 * Holds back an owner's event work while a database statement waits for a lock, and merges
 * repeated requests under one key. A dynamic property on the owner, named from the key, marks that
 * a call is pending. The property is set before the call is handed to db::afterLockWait and
 * cleared just before the call runs, so later calls with the same key return early until then.
 */
#include "platform/AfterLockWait.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include <QObject>
#include <QVariant>

namespace rv {

void afterLockWaitOnce(QObject* owner, const char* key, std::function<void()> act) {
    // For example, the key "Form_Activate" uses the property rvDueAfterWait_Form_Activate.
    const QByteArray due = QByteArrayLiteral("rvDueAfterWait_") + key;
    if (owner->property(due.constData()).toBool()) return;  // one is due: this call joins it
    if (!db::waitingForLock()) {
        act();
        return;
    }
    owner->setProperty(due.constData(), true);
    db::afterLockWait(owner, [owner, due, act = std::move(act)] {
        // The mark is cleared before act runs, so act can itself schedule the same key again.
        owner->setProperty(due.constData(), QVariant());
        act();
    });
}

void guardAfterLockWait(QObject* owner, const QString& object, const QString& procedure, std::function<void()> body) {
    // The key is the procedure name alone, so the same procedure name on one owner shares a single
    // pending run.
    afterLockWaitOnce(owner, procedure.toLatin1().constData(),
                      [object, procedure, body = std::move(body)] { guardEvent(object, procedure, body); });
}

}  // namespace rv
