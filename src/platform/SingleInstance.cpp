/*
 * Tells whether another copy runs for the same user by trying a lock file named after $USER in the
 * runtime folder, or in the temp folder when there is none. A test check set here overrides the
 * lock; otherwise the lock won is kept in a static until exit.
 */
#include "platform/SingleInstance.h"
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace rv {

namespace {
std::function<bool()>& check() {
    static std::function<bool()> c;
    return c;
}
}  // namespace

void setPrevInstanceCheck(std::function<bool()> c) { check() = std::move(c); }

bool PrevInstance() {
    if (check()) return check()();
    static std::unique_ptr<QLockFile> lock;
    // Once this process holds the lock, later calls answer false without touching the file.
    if (lock) return false;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    auto l = std::make_unique<QLockFile>(dir + QStringLiteral("/rivanta-%1.lock").arg(qEnvironmentVariable("USER")));
    l->setStaleLockTime(0);
    if (!l->tryLock(0)) return true;
    lock = std::move(l);
    return false;
}

}  // namespace rv
