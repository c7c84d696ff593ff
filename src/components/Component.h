#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace rv::db {
class Connection;
}

namespace rv {

// Our stand-in for one of the maker's components: created by class identifier, handed the session's
// connection string, and answering whether it is connected. Its members are the ones the windows call.
class clsComponent {
public:
    explicit clsComponent(QString progId) : progId_(std::move(progId)) {}
    virtual ~clsComponent() = default;

    const QString& progId() const { return progId_; }
    // Both members connect the component to the session's database and answer True when connected.
    bool InitConnect(const QString& connectionString) { return InitConnection(connectionString); }
    virtual bool InitConnection(const QString& connectionString);
    bool connected() const { return conn_ != nullptr; }

protected:
    // The session connection the component was handed; raises when it was never connected.
    db::Connection& conn() const;
    std::shared_ptr<db::Connection> conn_;

private:
    QString progId_;
};

// Creates a component by its class identifier ("libDrug.clsDrug"); raises when the identifier is unknown.
std::shared_ptr<clsComponent> CreateObject(const QString& progId);

template <class T>
std::shared_ptr<T> CreateComponent(const QString& progId) {
    auto p = std::dynamic_pointer_cast<T>(CreateObject(progId));
    return p;
}

using ComponentFactory = std::function<std::shared_ptr<clsComponent>()>;
void registerComponent(const QString& progId, ComponentFactory factory);

// Tests make a class identifier fail to be created, or a component fail to connect.
struct ComponentFaults {
    static void failCreate(const QString& progId);
    static void failConnect(const QString& progId);
    static void clear();
    static bool createFails(const QString& progId);
    static bool connectFails(const QString& progId);
};

}  // namespace rv
