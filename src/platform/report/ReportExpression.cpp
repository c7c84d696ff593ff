/*
 * Parses and evaluates the small formula language of report items, bands and groups.
 * Expression::parse runs a recursive-descent Parser over the text into a tree of shared, immutable
 * ExprNode values and notes whether any aggregate call appears. Expression::evaluate walks that
 * tree with an Evaluator against an EvalScope, which supplies columns, extra data sets, parameters
 * and special names for the current row and scope bounds. Values travel as QVariant. truthOf,
 * compareValues, toNumber, toText and toDateTime give every operator one rule for mixing numbers,
 * text, booleans and dates. formatValue applies a number or date pattern.
 */
#include "platform/report/ReportExpression.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace rv::report {

// Node kinds: Column is {col}, Extra is {set.col}, Param is {?name}, Special is a bare word not
// followed by "(", and Call is a function with its arguments in `args`.
enum class Op {
    Literal, Column, Extra, Param, Special, Neg, Not, And, Or, Eq, Ne, Lt, Gt, Le, Ge, Concat, Add, Sub, Mul, Div,
    Call
};

struct ExprNode {
    Op op = Op::Literal;
    QVariant value;
    // Functions are stored lower-cased so that calls match without regard to case. Special names
    // keep the spelling written in the formula.
    QString name;   // column, parameter, special or function name (functions lower case)
    QString name2;  // extra data set column
    std::vector<std::shared_ptr<const ExprNode>> args;
};

using NodePtr = std::shared_ptr<const ExprNode>;

namespace {

// Raises an AppError that quotes the whole formula. Both the parser and the evaluator use it, so
// unknown names found at run time read as formula errors too.
[[noreturn]] void syntaxError(const QString& source, const QString& why) {
    throw AppError(vbObjectError + 2, QStringLiteral("Report"),
                   QStringLiteral("Formula error in \"%1\": %2").arg(source, why));
}

// These are the functions that read many rows rather than the current one, and the parser flags an
// expression holding any of them.
bool isAggregate(const QString& f) {
    return f == u"sum" || f == u"count" || f == u"min" || f == u"max" || f == u"avg" || f == u"runningsum" ||
           f == u"runningcount";
}

// "One Thousand Two Hundred Thirty-Four and 50/100": the amount rounded to centavos, the whole part in words.
QString amountInWords(double value) {
    static const char* ones[] = {"Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
                                 "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
                                 "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
    static const char* tens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    static const char* scales[] = {"", " Thousand", " Million", " Billion", " Trillion"};
    const bool negative = value < 0;
    // The amount is rounded to whole cents before it is split, so 1234.505 and 1234.5 differ only
    // in the cents. Example: 1234.5 gives 123450 cents and 1234 whole; the groups are 234 -> "Two
    // Hundred Thirty-Four" and 1 -> "One Thousand", giving "One Thousand Two Hundred Thirty-Four
    // and 50/100".
    const qint64 cents = static_cast<qint64>(std::llround(std::fabs(value) * 100.0));
    qint64 whole = cents / 100;
    // Words for 0..999; 0 gives an empty text, which is why a zero group is skipped below.
    auto below1000 = [&](int n) {
        QStringList parts;
        if (n >= 100) {
            parts << QString::fromLatin1(ones[n / 100]) + QStringLiteral(" Hundred");
            n %= 100;
        }
        if (n >= 20) parts << QString::fromLatin1(tens[n / 10]) + (n % 10 ? u'-' + QString::fromLatin1(ones[n % 10]) : QString());
        else if (n > 0) parts << QString::fromLatin1(ones[n]);
        return parts.join(u' ');
    };
    QStringList groups;
    // Groups of three digits are taken from the low end and prepended, at most five of them (up to
    // the trillions).
    for (int scale = 0; whole > 0 && scale < 5; ++scale) {
        const int n = static_cast<int>(whole % 1000);
        if (n) groups.prepend(below1000(n) + QString::fromLatin1(scales[scale]));
        whole /= 1000;
    }
    // A whole part of 0 reads "Zero", e.g. 0.07 gives "Zero and 07/100".
    const QString words = groups.isEmpty() ? QStringLiteral("Zero") : groups.join(u' ');
    return (negative ? QStringLiteral("Minus ") : QString()) + words +
           QStringLiteral(" and %1/100").arg(cents % 100, 2, 10, QChar(u'0'));
}

// Each grammar level calls the next tighter one. From loosest to tightest: or, and, not, one
// comparison, & (text joining), + and -, * and /, unary minus, then primaries. Because `s_` is a
// reference, the parser must not outlive the text it reads.
class Parser {
public:
    Parser(const QString& s) : s_(s) {}

    // Fails if anything but blanks is left after the expression, e.g. "1 2" stops at "2".
    NodePtr parseAll(bool* aggregate) {
        NodePtr n = parseOr();
        skip();
        // Up to ten characters of the unread text are quoted, to show where parsing stopped.
        if (p_ < s_.size()) syntaxError(s_, QStringLiteral("unexpected \"%1\"").arg(s_.mid(p_, 10)));
        *aggregate = aggregate_;
        return n;
    }

private:
    void skip() {
        while (p_ < s_.size() && s_[p_].isSpace()) ++p_;
    }
    // Keywords are matched without regard to case and must end at a word boundary, so the "or" at
    // the start of a word such as "origin" is not taken as the operator.
    bool peekWord(const char* w) {
        skip();
        const QString word = QString::fromLatin1(w);
        if (s_.mid(p_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        const int end = p_ + static_cast<int>(word.size());
        return end >= s_.size() || !(s_[end].isLetterOrNumber() || s_[end] == u'_');
    }
    // The case-insensitive match has the same length as the keyword, so stepping by the keyword's
    // length lands exactly after the word in the source.
    bool acceptWord(const char* w) {
        if (!peekWord(w)) return false;
        p_ += static_cast<int>(qstrlen(w));
        return true;
    }
    // Symbol tokens are matched exactly and take no word boundary.
    bool accept(const char* tok) {
        skip();
        const QString t = QString::fromLatin1(tok);
        if (s_.mid(p_, t.size()) != t) return false;
        p_ += static_cast<int>(t.size());
        return true;
    }
    void expect(const char* tok) {
        if (!accept(tok)) syntaxError(s_, QStringLiteral("\"%1\" expected").arg(QString::fromLatin1(tok)));
    }
    // Builds a node with an operator, its operands, an optional literal value and an optional
    // name.
    static NodePtr make(Op op, std::vector<NodePtr> args = {}, QVariant v = {}, QString name = {}) {
        auto n = std::make_shared<ExprNode>();
        n->op = op;
        n->args = std::move(args);
        n->value = std::move(v);
        n->name = std::move(name);
        return n;
    }

    // Loops to the left, so "a or b or c" groups as (a or b) or c; and/or work the same.
    NodePtr parseOr() {
        NodePtr l = parseAnd();
        while (acceptWord("or")) l = make(Op::Or, {l, parseAnd()});
        return l;
    }
    NodePtr parseAnd() {
        NodePtr l = parseNot();
        while (acceptWord("and")) l = make(Op::And, {l, parseNot()});
        return l;
    }
    // "not" binds looser than comparisons, so "not a = b" means not (a = b); it may repeat, as in
    // "not not x".
    NodePtr parseNot() {
        if (acceptWord("not")) return make(Op::Not, {parseNot()});
        return parseCmp();
    }
    // Only one comparison is taken, so "a < b < c" stops with "< c" unread and fails in parseAll.
    NodePtr parseCmp() {
        NodePtr l = parseConcat();
        // Two-character operators are tried first; otherwise "<=" would be read as "<" followed by
        // an unexpected "=".
        static const std::pair<const char*, Op> ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
                                                         {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& [tok, op] : ops)
            if (accept(tok)) return make(op, {l, parseConcat()});
        return l;
    }
    // "&" binds looser than arithmetic, so "a & b + 1" joins a with the sum b + 1.
    NodePtr parseConcat() {
        NodePtr l = parseAdd();
        while (accept("&")) l = make(Op::Concat, {l, parseAdd()});
        return l;
    }
    NodePtr parseAdd() {
        NodePtr l = parseMul();
        for (;;) {
            if (accept("+")) l = make(Op::Add, {l, parseMul()});
            else if (accept("-")) l = make(Op::Sub, {l, parseMul()});
            else return l;
        }
    }
    NodePtr parseMul() {
        NodePtr l = parseUnary();
        for (;;) {
            if (accept("*")) l = make(Op::Mul, {l, parseUnary()});
            else if (accept("/")) l = make(Op::Div, {l, parseUnary()});
            else return l;
        }
    }
    // A minus with nothing on its left is negation and may stack, as in "--x".
    NodePtr parseUnary() {
        if (accept("-")) return make(Op::Neg, {parseUnary()});
        return parsePrimary();
    }
    NodePtr parsePrimary() {
        skip();
        if (p_ >= s_.size()) syntaxError(s_, QStringLiteral("unexpected end"));
        const QChar c = s_[p_];
        if (c == u'(') {
            ++p_;
            NodePtr n = parseOr();
            expect(")");
            return n;
        }
        // A doubled quote inside a text stands for one quote: "say ""hi""" reads as: say "hi".
        if (c == u'"') {
            QString text;
            ++p_;
            for (;;) {
                if (p_ >= s_.size()) syntaxError(s_, QStringLiteral("unterminated text"));
                if (s_[p_] == u'"') {
                    if (p_ + 1 < s_.size() && s_[p_ + 1] == u'"') {
                        text += u'"';
                        p_ += 2;
                        continue;
                    }
                    ++p_;
                    break;
                }
                text += s_[p_++];
            }
            return make(Op::Literal, {}, text);
        }
        // Braces hold a reference up to the first "}", so a name cannot contain "}".
        if (c == u'{') {
            const int end = s_.indexOf(u'}', p_);
            if (end < 0) syntaxError(s_, QStringLiteral("\"}\" expected"));
            QString ref = s_.mid(p_ + 1, end - p_ - 1);
            p_ = end + 1;
            // A parameter name is kept untrimmed, as written after "?", since parameters are
            // matched by their exact spelling.
            if (ref.startsWith(u'?')) return make(Op::Param, {}, {}, ref.mid(1));
            const int dot = ref.indexOf(u'.');
            // A dot after the first character makes an extra data set reference, {set.col}; a
            // leading dot, as in {.x}, stays a column name.
            if (dot > 0) {
                auto n = std::make_shared<ExprNode>();
                n->op = Op::Extra;
                n->name = ref.left(dot).trimmed();
                n->name2 = ref.mid(dot + 1).trimmed();
                return n;
            }
            return make(Op::Column, {}, {}, ref.trimmed());
        }
        // Any run of digits and dots is taken, then checked as a whole, so "1.2.3" fails with "bad
        // number" rather than splitting. No sign or exponent is part of the literal.
        if (c.isDigit() || c == u'.') {
            int q = p_;
            while (q < s_.size() && (s_[q].isDigit() || s_[q] == u'.')) ++q;
            bool ok = false;
            const double d = s_.mid(p_, q - p_).toDouble(&ok);
            if (!ok) syntaxError(s_, QStringLiteral("bad number"));
            p_ = q;
            return make(Op::Literal, {}, d);
        }
        // A word is a literal (true, false, null), a function call when "(" follows, or otherwise
        // a special name resolved when evaluated.
        if (c.isLetter() || c == u'_') {
            int q = p_;
            while (q < s_.size() && (s_[q].isLetterOrNumber() || s_[q] == u'_')) ++q;
            const QString word = s_.mid(p_, q - p_);
            p_ = q;
            const QString lower = word.toLower();
            if (lower == u"true") return make(Op::Literal, {}, true);
            if (lower == u"false") return make(Op::Literal, {}, false);
            if (lower == u"null") return make(Op::Literal, {}, QVariant());
            // Arguments are full expressions separated by commas; the argument count is only
            // checked when the call is evaluated.
            if (accept("(")) {
                std::vector<NodePtr> args;
                if (!accept(")")) {
                    do args.push_back(parseOr());
                    while (accept(","));
                    expect(")");
                }
                // A nested aggregate anywhere in the formula still marks the whole expression as
                // aggregate.
                if (isAggregate(lower)) aggregate_ = true;
                return make(Op::Call, std::move(args), {}, lower);
            }
            return make(Op::Special, {}, {}, word);
        }
        syntaxError(s_, QStringLiteral("unexpected \"%1\"").arg(c));
    }

    const QString& s_;
    int p_ = 0;
    bool aggregate_ = false;
};

// Two numbers compare by value; any other mix compares as text without regard to case. Example: 10
// against 9 gives 1, but the text "10" against 9 compares "10" with "9" and gives -1. A null reads
// as empty text, so null = "" holds.
int compareValues(const QVariant& a, const QVariant& b) {
    if (isNumberValue(a) && isNumberValue(b)) {
        const double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The result is narrowed to -1, 0 or 1 because callers test it against 0 only.
    const int c = QString::compare(toText(a), toText(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Null is false, booleans are themselves and numbers are true when not zero. Text is false when
// blank, "false" in any case or exactly "0"; any other text, such as "0.0" or "no", is true.
bool truthOf(const QVariant& v) {
    if (v.isNull()) return false;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (isNumberValue(v)) return toNumber(v) != 0;
    const QString t = toText(v).trimmed();
    return !(t.isEmpty() || t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || t == u"0");
}

namespace {

bool truth(const QVariant& v) { return truthOf(v); }

// Built for one evaluation over the Expression's source, which it keeps by reference for error
// messages.
class Evaluator {
public:
    explicit Evaluator(const QString& src) : src_(src) {}

    // A reference that the scope cannot resolve raises a formula error naming what was unknown, so
    // a misspelt column fails loudly rather than printing blank.
    QVariant eval(const ExprNode& n, const EvalScope& s) const {
        switch (n.op) {
        case Op::Literal: return n.value;
        case Op::Column: {
            bool found = false;
            QVariant v = s.column(n.name, s.row, &found);
            if (!found) unknown(QStringLiteral("column"), n.name);
            return v;
        }
        case Op::Extra: {
            bool found = false;
            QVariant v = s.extraColumn(n.name, n.name2, &found);
            if (!found) unknown(QStringLiteral("column"), n.name + u'.' + n.name2);
            return v;
        }
        case Op::Param: {
            bool found = false;
            QVariant v = s.parameter(n.name, &found);
            if (!found) unknown(QStringLiteral("parameter"), n.name);
            return v;
        }
        case Op::Special: {
            bool found = false;
            QVariant v = s.special(n.name, &found);
            if (!found) unknown(QStringLiteral("name"), n.name);
            return v;
        }
        case Op::Neg: return -toNumber(eval(*n.args[0], s));
        case Op::Not: return !truth(eval(*n.args[0], s));
        // And and Or use C++ short-circuit, so the right side is not evaluated once the left
        // decides; an unknown name there goes unreported until it is reached.
        case Op::And: return truth(eval(*n.args[0], s)) && truth(eval(*n.args[1], s));
        case Op::Or: return truth(eval(*n.args[0], s)) || truth(eval(*n.args[1], s));
        case Op::Eq: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) == 0;
        case Op::Ne: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) != 0;
        case Op::Lt: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) < 0;
        case Op::Gt: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) > 0;
        case Op::Le: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) <= 0;
        case Op::Ge: return compareValues(eval(*n.args[0], s), eval(*n.args[1], s)) >= 0;
        // Concatenation turns both sides to text, so null joins as nothing and 3.0 joins as "3".
        case Op::Concat: return toText(eval(*n.args[0], s)) + toText(eval(*n.args[1], s));
        case Op::Add: return toNumber(eval(*n.args[0], s)) + toNumber(eval(*n.args[1], s));
        case Op::Sub: return toNumber(eval(*n.args[0], s)) - toNumber(eval(*n.args[1], s));
        case Op::Mul: return toNumber(eval(*n.args[0], s)) * toNumber(eval(*n.args[1], s));
        case Op::Div: {
            // Division by zero gives null rather than infinity, and then the left side is not
            // evaluated.
            const double d = toNumber(eval(*n.args[1], s));
            return d == 0 ? QVariant() : QVariant(toNumber(eval(*n.args[0], s)) / d);
        }
        case Op::Call: return call(n, s);
        }
        return {};
    }

private:
    // Declared noreturn because syntaxError always throws, which lets the cases above return their
    // value right after the check.
    [[noreturn]] void unknown(const QString& what, const QString& name) const {
        syntaxError(src_, QStringLiteral("unknown %1 \"%2\"").arg(what, name));
    }
    // Both bounds are inclusive: arity(n, 2, 3) accepts two or three arguments.
    void arity(const ExprNode& n, size_t lo, size_t hi) const {
        if (n.args.size() < lo || n.args.size() > hi)
            syntaxError(src_, QStringLiteral("wrong number of arguments to %1").arg(n.name));
    }
    QVariant arg(const ExprNode& n, size_t i, const EvalScope& s) const { return eval(*n.args[i], s); }

    // True when a formula's value depends on nothing but the row it is evaluated on (and the parameters,
    // fixed while a report is laid out): no page number, no nested aggregate.
    static bool readsOnlyRows(const ExprNode& n) {
        // Such a formula could give a different value on a later call, so a cached running total
        // built from it could not be reused.
        if (n.op == Op::Special || (n.op == Op::Call && isAggregate(n.name))) return false;
        return std::all_of(n.args.begin(), n.args.end(), [](const NodePtr& a) { return readsOnlyRows(*a); });
    }

    // Walks rows with a moving copy of the scope. Rows whose value is null are skipped and not
    // counted, so sum, avg, min and max ignore them.
    QVariant aggregate(const ExprNode& n, const EvalScope& s) const {
        const QString& f = n.name;
        // count() with no argument is the number of rows in the scope, nulls included.
        if (f == u"count" && n.args.empty()) return s.scopeEnd - s.scopeBegin;
        // runningcount() is the current row's position counting from 1; a row before the first
        // gives 0.
        if (f == u"runningcount" && n.args.empty()) return std::max(0, s.row + 1);
        arity(n, 1, 1);
        // Aggregates read the scope's rows through a scope copy whose row moves.
        struct RowScope : EvalScope {
            const EvalScope& base;
            explicit RowScope(const EvalScope& b) : base(b) {
                scopeBegin = b.scopeBegin;
                scopeEnd = b.scopeEnd;
            }
            QVariant column(const QString& nm, int r, bool* found) const override { return base.column(nm, r, found); }
            QVariant extraColumn(const QString& q, const QString& nm, bool* found) const override {
                return base.extraColumn(q, nm, found);
            }
            QVariant parameter(const QString& nm, bool* found) const override { return base.parameter(nm, found); }
            QVariant special(const QString& nm, bool* found) const override { return base.special(nm, found); }
        } rs(s);
        double total = 0;
        int count = 0;
        QVariant best;
        // Running aggregates take the rows from the report's first up to the current one; one that reads
        // only the rows goes on from where it was last taken (the same additions in the same order).
        const bool running = f.startsWith(u"running");
        // Plain aggregates cover [scopeBegin, scopeEnd); running ones cover the report from row 0
        // through the current row.
        int from = running ? 0 : s.scopeBegin;
        const int to = running ? s.row + 1 : s.scopeEnd;
        // The cache belongs to this call node, so two running sums in one formula keep separate
        // totals.
        EvalScope::Running* kept = running && readsOnlyRows(*n.args[0]) ? s.running(&n) : nullptr;
        // When the cache reaches no further than the current row, only the new rows are added.
        // Example: cached up to row 3, a call at row 5 adds rows 3 and 4 to the kept total. A
        // cache beyond the current row (a row laid out again) is ignored and the sum restarts from
        // row 0.
        if (kept && kept->to <= to) {
            from = kept->to;
            total = kept->total;
            count = kept->count;
        }
        for (int r = from; r < to; ++r) {
            rs.row = r;
            const QVariant v = eval(*n.args[0], rs);
            // Each row's value is found by evaluating the argument on that row through the moving
            // scope.
            if (v.isNull()) continue;
            ++count;
            if (f == u"sum" || f == u"avg" || f == u"runningsum") total += toNumber(v);
            else if (f == u"min" && (best.isNull() || compareValues(v, best) < 0)) best = v;
            else if (f == u"max" && (best.isNull() || compareValues(v, best) > 0)) best = v;
        }
        // The end is stored never below 0 so that a later resume starts at a real row.
        if (kept) *kept = {std::max(to, 0), total, count};
        if (f == u"sum" || f == u"runningsum") return total;
        if (f == u"count" || f == u"runningcount") return count;
        // avg over no non-null rows is null, not zero; min and max over none are null as well.
        if (f == u"avg") return count ? QVariant(total / count) : QVariant();
        return best;
    }

    // Aggregates go first. Other functions are matched by their lower-cased name, and each one
    // checks its own argument count before reading.
    QVariant call(const ExprNode& n, const EvalScope& s) const {
        const QString& f = n.name;
        if (isAggregate(f)) return aggregate(n, s);
        if (f == u"if") {
            arity(n, 3, 3);
            // Only the chosen branch is evaluated, so the other may refer to something that would
            // fail on this row.
            return truth(arg(n, 0, s)) ? arg(n, 1, s) : arg(n, 2, s);
        }
        if (f == u"isnull") {
            arity(n, 2, 2);
            const QVariant v = arg(n, 0, s);
            // Returns the first argument unless it is null; the fallback is evaluated only in that
            // case.
            return v.isNull() ? arg(n, 1, s) : v;
        }
        if (f == u"format") {
            arity(n, 2, 2);
            return formatValue(arg(n, 0, s), toText(arg(n, 1, s)));
        }
        if (f == u"upper") { arity(n, 1, 1); return toText(arg(n, 0, s)).toUpper(); }
        if (f == u"lower") { arity(n, 1, 1); return toText(arg(n, 0, s)).toLower(); }
        if (f == u"trim") { arity(n, 1, 1); return toText(arg(n, 0, s)).trimmed(); }
        if (f == u"len") { arity(n, 1, 1); return static_cast<int>(toText(arg(n, 0, s)).size()); }
        if (f == u"left") {
            arity(n, 2, 2);
            return toText(arg(n, 0, s)).left(static_cast<int>(toNumber(arg(n, 1, s))));
        }
        if (f == u"right") {
            arity(n, 2, 2);
            return toText(arg(n, 0, s)).right(static_cast<int>(toNumber(arg(n, 1, s))));
        }
        if (f == u"mid") {
            arity(n, 2, 3);
            const QString t = toText(arg(n, 0, s));
            // mid counts from 1: mid("abcdef", 2, 3) starts at index 1 and gives "bcd"; a start
            // below 1 is taken as the first character.
            const int start = static_cast<int>(toNumber(arg(n, 1, s))) - 1;
            // With no length, -1 asks QString::mid for the rest of the text.
            const int len = n.args.size() == 3 ? static_cast<int>(toNumber(arg(n, 2, s))) : -1;
            return t.mid(qMax(0, start), len);
        }
        if (f == u"number") { arity(n, 1, 1); return toNumber(arg(n, 0, s)); }
        if (f == u"text") { arity(n, 1, 1); return toText(arg(n, 0, s)); }
        if (f == u"inwords") {
            arity(n, 1, 1);
            const QVariant v = arg(n, 0, s);
            return v.isNull() ? QVariant() : QVariant(amountInWords(toNumber(v)));
        }
        if (f == u"years") {
            // Whole years from the first date to the second (the print date when left out): an age.
            arity(n, 1, 2);
            const QDateTime from = toDateTime(arg(n, 0, s));
            QDateTime to;
            if (n.args.size() == 2) {
                to = toDateTime(arg(n, 1, s));
            } else {
                bool found = false;
                // With one argument the end is the scope's PrintDate; if that name is not found,
                // the invalid date makes the result null.
                to = toDateTime(s.special(QStringLiteral("PrintDate"), &found));
            }
            if (!from.isValid() || !to.isValid()) return {};
            // The year difference is lowered by one when the end's month and day come before the
            // start's. Example: start in month 5 day 20 and end 24 years later in month 5 day 19
            // gives 24 - 1 = 23.
            int y = to.date().year() - from.date().year();
            if (to.date().month() < from.date().month() ||
                (to.date().month() == from.date().month() && to.date().day() < from.date().day()))
                --y;
            return y;
        }
        if (f == u"date") {
            arity(n, 1, 1);
            const QDateTime d = toDateTime(arg(n, 0, s));
            return d.isValid() ? QVariant(d) : QVariant();
        }
        syntaxError(src_, QStringLiteral("unknown function %1").arg(f));
    }

    const QString& src_;
};

}  // namespace

// The source is kept even when empty so errors can quote it. Blank text leaves no tree, which
// evaluates to null.
Expression Expression::parse(const QString& text) {
    Expression e;
    e.source_ = text;
    // Blank formulas stop here, so isEmpty callers such as a missing suppressIf cost nothing.
    if (text.trimmed().isEmpty()) return e;
    Parser p(text);
    e.root_ = p.parseAll(&e.aggregate_);
    return e;
}

QVariant Expression::evaluate(const EvalScope& scope) const {
    if (!root_) return {};
    // A fresh Evaluator each time; it holds nothing between calls, so running totals live only in
    // the scope.
    return Evaluator(source_).eval(*root_, scope);
}

bool isNumberValue(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default: return false;
    }
}

// Null is 0 and booleans are 1 or 0. Text is first read as a plain number after trimming; if that
// fails, vb::Val's reading of the text is used.
double toNumber(const QVariant& v) {
    if (v.isNull()) return 0;
    if (isNumberValue(v)) return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : vb::Val(v.toString());
}

// Whole doubles below 1e15 print with no decimals, 3.0 as "3"; others print with 15 significant
// digits. Lists join with ", ".
QString toText(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // The 1e15 bound keeps the value well inside qint64 and inside a double's exact integers.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: return vb::FormatDate(v.toDateTime(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& one : v.toList()) parts << toText(one);
        return parts.join(QStringLiteral(", "));
    }
    default: return v.toString();
    }
}

// A date becomes its start of day. Text is read as the stored date form first, then as ISO when it
// is longer than ten characters with "-" fifth, which covers offsets and fractions. Anything else
// is invalid.
QDateTime toDateTime(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    QDateTime d = vb::parseStoredDateTime(t);
    // Other ISO forms (offsets, fractions of other lengths).
    if (!d.isValid() && t.size() > 10 && t[4] == u'-') d = QDateTime::fromString(t, Qt::ISODate);
    return d;
}

// A pattern with no ASCII letter counts as numeric, such as "#,##0.00"; any letter, as in
// "mm/dd/yyyy", makes it a date pattern.
bool isNumberPattern(const QString& pattern) {
    return !pattern.isEmpty() && std::none_of(pattern.begin(), pattern.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

// A missing pattern or a null value gives plain text.
QString formatValue(const QVariant& v, const QString& pattern) {
    if (pattern.isEmpty() || v.isNull()) return toText(v);
    if (isNumberPattern(pattern)) {
        // Blank text under a number pattern stays blank instead of showing as a formatted 0.
        if (!isNumberValue(v) && toText(v).trimmed().isEmpty()) return {};
        return vb::Format(toNumber(v), pattern);
    }
    const QDateTime d = toDateTime(v);
    // A value that does not read as a date is shown unchanged rather than blank.
    if (!d.isValid()) return toText(v);
    // The C locale makes month and day names English whatever the workstation's language.
    return QLocale::c().toString(d, pattern);
}

}  // namespace rv::report
