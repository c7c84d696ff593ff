/*
 * Keeps the registry that maps class identifiers to component factories, and lets tests mark
 * identifiers so that creating or connecting them fails. CreateObject makes sure the standard set
 * is registered before each lookup. A component's connection is opened by InitConnection and
 * reached through conn(), which refuses a missing or closed connection.
 */
#include "components/Component.h"
#include "components/Components.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include <QMap>
#include <QSet>

namespace rv {

namespace {
QMap<QString, ComponentFactory>& factories() {
    static QMap<QString, ComponentFactory> f;
    return f;
}
QSet<QString>& createFaults() {
    static QSet<QString> s;
    return s;
}
QSet<QString>& connectFaults() {
    static QSet<QString> s;
    return s;
}
}  // namespace

bool clsComponent::InitConnection(const QString& connectionString) {
    // A marked identifier fails before any connection is tried, and any earlier connection is
    // dropped.
    if (ComponentFaults::connectFails(progId_)) {
        conn_.reset();
        return false;
    }
    try {
        conn_ = db::Connection::open(connectionString);
    } catch (const AppError&) {
        conn_.reset();
    }
    return conn_ != nullptr;
}

db::Connection& clsComponent::conn() const {
    if (!conn_ || !conn_->isOpen())
        throw AppError(3704, progId_, QStringLiteral("Operation is not allowed when the object is closed."));
    return *conn_;
}

void registerComponent(const QString& progId, ComponentFactory factory) {
    // Keys are lowercased, so lookups ignore case; registering the same identifier again replaces
    // its factory.
    factories()[progId.toLower()] = std::move(factory);
}

std::shared_ptr<clsComponent> CreateObject(const QString& progId) {
    registerStandardComponents();
    // An unknown identifier and one marked to fail both raise error 429, so callers cannot tell
    // them apart.
    if (ComponentFaults::createFails(progId) || !factories().contains(progId.toLower()))
        throw AppError(429, QString(), QStringLiteral("Can't create object"));
    return factories()[progId.toLower()]();
}

void ComponentFaults::failCreate(const QString& progId) { createFaults().insert(progId.toLower()); }
void ComponentFaults::failConnect(const QString& progId) { connectFaults().insert(progId.toLower()); }
void ComponentFaults::clear() {
    createFaults().clear();
    connectFaults().clear();
}
bool ComponentFaults::createFails(const QString& progId) { return createFaults().contains(progId.toLower()); }
bool ComponentFaults::connectFails(const QString& progId) { return connectFaults().contains(progId.toLower()); }

}  // namespace rv
