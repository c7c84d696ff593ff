#pragma once
#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace rv {

// The runtime's vbObjectError; called procedures re-raise as vbObjectError + 100.
constexpr qint32 vbObjectError = static_cast<qint32>(0x80040000u);
constexpr qint32 kReRaiseNumber = static_cast<qint32>(0x80040064u);

// An error carried up to the event handler that started the work.
class AppError : public std::exception {
public:
    AppError(qint32 number, QString source, QString description)
        : Number(number), Source(std::move(source)), Description(std::move(description)),
          what_(Description.toStdString()) {}
    explicit AppError(QString description) : AppError(kReRaiseNumber, QString(), std::move(description)) {}
    const char* what() const noexcept override { return what_.c_str(); }

    qint32 Number;
    QString Source;
    QString Description;

private:
    std::string what_;
};

// An expected answer that stops an action with nothing written (a right the current employee lacks, a
// request another workstation served meanwhile): told in an information box, never ending the program.
class Refusal : public AppError {
public:
    explicit Refusal(QString description, QString title = QString())
        : AppError(kReRaiseNumber, QStringLiteral("Refusal"), std::move(description)), Title(std::move(title)) {}
    QString Title;  // "" = the program's title
    // Throws a copy of the refusal as its own kind (each kind overrides it).
    [[noreturn]] virtual void raise() const { throw *this; }
};

// Error 91, "Object variable or With block variable not set": a needed object is missing.
AppError objectNotSet(const QString& source);
// The object a pointer (raw or smart) holds; error 91 from `source` when it holds none.
template <class Pointer>
auto& required(const Pointer& object, const QString& source) {
    if (!object) throw objectNotSet(source);
    return *object;
}

// Location text of the error convention: "in prjRivanta.<object>.<procedure> at line <n>".
QString locationText(const QString& object, const QString& procedure, int line);

// Description of any exception as the error boxes show it.
QString describe(const std::exception& e);

// Called-procedure convention (a Refusal passes up unchanged): wrap the error as vbObjectError + 100 with source
// "prjRivanta.<object>.<procedure>" and the location appended to the description.
[[noreturn]] void reRaise(const QString& object, const QString& procedure, int line, const std::exception& e);

// How the program ends after an unexpected error; tests replace it to see the request instead of an exit.
using EndProgramHandler = std::function<void()>;
void setEndProgramHandler(EndProgramHandler handler);  // empty handler restores the default
void EndProgram();

// Event-procedure convention: run the body; on any error show the "Application Error" box with the
// description and location, then end the program. A Refusal is told and the program goes on. Answers true
// when the body completed.
bool guardEvent(const QString& object, const QString& procedure, const std::function<void(int& line)>& body);
inline bool guardEvent(const QString& object, const QString& procedure, const std::function<void()>& body) {
    return guardEvent(object, procedure, [&](int&) { body(); });
}

// Tells a refusal in its information box.
void showRefusal(const Refusal& r);

// The same box without ending the program (the one label-printing handler that goes on).
void showApplicationError(const QString& object, const QString& procedure, int line, const std::exception& e);

}  // namespace rv
