#include "platform/WindowRegistry.h"
#include <QHash>

namespace rv {

namespace {
QHash<QString, WindowOpener>& registry() {
    static QHash<QString, WindowOpener> r;
    return r;
}
}  // namespace

void registerWindow(const QString& role, WindowOpener opener) { registry().insert(role, std::move(opener)); }
void unregisterWindow(const QString& role) { registry().remove(role); }
void clearWindows() { registry().clear(); }
bool windowAvailable(const QString& role) { return registry().contains(role); }

WindowResult openWindow(const QString& role, const QVariantMap& properties) {
    const auto it = registry().constFind(role);
    if (it == registry().constEnd()) return {};
    // A copy, so that an opener that re-registers itself while open stays alive.
    const WindowOpener opener = it.value();
    WindowResult r = opener(properties);
    r.opened = true;
    return r;
}

}  // namespace rv
