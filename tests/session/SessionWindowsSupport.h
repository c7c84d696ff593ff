/*
 * Provides helpers for the session window tests: they add an employee with a stored password, find
 * a control by its object name, and type into or click such a control.
 */
#pragma once
#include "TestSupport.h"
#include "common/mdlMain.h"
#include "platform/db/PasswordVerifier.h"
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

namespace rvtest {

// An employee of the password table with a password stored as the database stores it.
inline void addEmployee(rv::db::Connection& c, const QString& code, const QString& dept, const QString& name,
                        const QString& password, const QString& rights = QString(), const QString& rc1 = QString(),
                        const QString& rc2 = QString()) {
    // LastName is the last blank-separated word of the name, so "ANNA REYES" gives "REYES".
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Name, LastName, "
                             "Rights, Right_Code1, Right_Code2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {code, dept, name, name.section(u' ', -1), rights, rc1, rc2});
    // The password is stored in a separate step after the row exists.
    rv::db::storePassword(c, code, dept, password);
}

template <class W>
W* child(QWidget& w, const char* name) {
    W* c = w.findChild<W*>(QString::fromLatin1(name));
    // A missing control records a failure without stopping the test, and the null is returned to
    // the caller.
    if (!c) ADD_FAILURE() << "no control " << name;
    return c;
}

// setText fills the box without key events.
inline void type(QWidget& w, const char* box, const QString& text) { child<QLineEdit>(w, box)->setText(text); }
inline void click(QWidget& w, const char* button) { child<QAbstractButton>(w, button)->click(); }

}  // namespace rvtest
