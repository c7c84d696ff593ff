#pragma once
#include "platform/db/Recordset.h"
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace rv::db {

class Connection;

enum class ParamType { Text, Int, Double, Money, Bool, DateTime };

struct ParamDef {
    QString name;  // with its "@", as the server lists it
    ParamType type = ParamType::Text;
    int size = 0;  // characters for text; strings are cut to it
    bool output = false;
};

// The arguments of one call, in declared order, already cut and converted.
class ProcArgs {
public:
    ProcArgs(const std::vector<ParamDef>* defs, QVariantList values) : defs_(defs), values_(std::move(values)) {}
    int count() const { return static_cast<int>(values_.size()); }
    const QVariant& operator[](int i) const { return values_[i]; }
    QVariant value(const QString& name) const;
    QString text(int i) const;
    QString text(const QString& name) const;
    double number(int i) const;
    double number(const QString& name) const;
    bool flag(const QString& name) const;
    void setOutput(const QString& name, const QVariant& v);
    const QVariantList& values() const { return values_; }

private:
    int indexOf(const QString& name) const;
    const std::vector<ParamDef>* defs_;
    QVariantList values_;
};

struct Procedure {
    QString name;
    std::vector<ParamDef> params;
    std::function<Recordset(Connection&, ProcArgs&)> body;
    std::vector<QString> keys{};  // the parameter names upper-cased, filled when registered
};

// Our implementations of the hospital's stored procedures, looked up by name without regard to case
// (a database prefix such as "Build_File.." is ignored).
class Procedures {
public:
    static Procedures& instance();
    void add(Procedure p);
    const Procedure* find(const QString& name) const;
    static QString bareName(const QString& name);

private:
    std::vector<Procedure> procs_;
    QHash<QString, size_t> index_;  // upper-cased name to position in procs_
};

}  // namespace rv::db
