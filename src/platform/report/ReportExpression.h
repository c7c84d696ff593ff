#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace rv::report {

// What an expression can see while it is evaluated: the current row, the rows of the enclosing group
// (for aggregates), the report's parameters and a few special values.
class EvalScope {
public:
    virtual ~EvalScope() = default;
    // Column of the main data set by name (case ignored); `found` false when there is no such column.
    virtual QVariant column(const QString& name, int row, bool* found) const = 0;
    // "query.Column" of a named extra data set (its first row).
    virtual QVariant extraColumn(const QString& query, const QString& name, bool* found) const = 0;
    virtual QVariant parameter(const QString& name, bool* found) const = 0;
    virtual QVariant special(const QString& name, bool* found) const = 0;
    // A running total as far as it was taken: rows [0, to). The report keeps one per running aggregate of
    // its formulas, so that a total that moves on row by row adds only the new rows; null: none kept.
    struct Running {
        int to = 0;
        double total = 0;
        int count = 0;
    };
    virtual Running* running(const void* /*aggregate*/) const { return nullptr; }
    int row = -1;         // current row of the main data set, -1 for none
    int scopeBegin = 0;   // rows that aggregates run over: [scopeBegin, scopeEnd)
    int scopeEnd = 0;
};

struct ExprNode;

// A parsed formula. Syntax (documented in docs/report-format.md):
//   literals 12.5, "text", true, false, null;  {Column}  {query.Column}  {?Parameter}
//   special names PageNumber, TotalPages, PrintDate, HospitalName, HospitalAddress, RecordNumber, Title
//   operators  not and or  = <> < > <= >=  &  + -  * /  unary -
//   functions  if(c,a,b) isnull(v,d) format(v,pattern) upper lower trim len left right mid
//              number(v) text(v) date(v) inwords(v) years(from[,to])
//              sum(e) count() count(e) min(e) max(e) avg(e) runningsum(e) runningcount()
class Expression {
public:
    Expression() = default;
    // Parses the text; a syntax error raises AppError naming the formula.
    static Expression parse(const QString& text);
    bool isEmpty() const { return !root_; }
    const QString& source() const { return source_; }
    QVariant evaluate(const EvalScope& scope) const;
    // True when the expression uses an aggregate (its value depends on the scope's rows).
    bool hasAggregate() const { return aggregate_; }

private:
    std::shared_ptr<const ExprNode> root_;
    QString source_;
    bool aggregate_ = false;
};

// Value helpers shared by the renderer and the exporters.
bool isNumberValue(const QVariant& v);
// Truth of a value: Null, False, 0, "", "0" and "False" are false.
bool truthOf(const QVariant& v);
double toNumber(const QVariant& v);
QString toText(const QVariant& v);
// Formats a value with a number pattern ("######0.00", "#,##0.00") or a date pattern ("MM/dd/yyyy").
QString formatValue(const QVariant& v, const QString& pattern);
// True for a number pattern ("######0.00", "#,##0", "#####0.##"): digits, separators, no letters.
bool isNumberPattern(const QString& pattern);
// Reads a date from a value: a date-time, ISO text or "MM/dd/yyyy[ hh:mm:ss]" text; invalid when none.
QDateTime toDateTime(const QVariant& v);

}  // namespace rv::report
