#include "console/ConsoleWindows.h"
#include <QHash>

namespace rv {

namespace {
QHash<QString, WindowOpener>& registry() {
    static QHash<QString, WindowOpener> r;
    return r;
}
}  // namespace

void registerConsoleWindow(const QString& role, WindowOpener opener) { registry().insert(role, std::move(opener)); }
void unregisterConsoleWindow(const QString& role) { registry().remove(role); }
void clearConsoleWindows() { registry().clear(); }
bool consoleWindowAvailable(const QString& role) { return registry().contains(role); }

WindowResult openConsoleWindow(const QString& role, const QVariantMap& properties) {
    const auto it = registry().constFind(role);
    if (it == registry().constEnd()) return {};
    // A copy, so that an opener that re-registers itself while open stays alive.
    const WindowOpener opener = it.value();
    WindowResult r = opener(properties);
    r.opened = true;
    return r;
}

}  // namespace rv
