#pragma once
// What the window benchmarks share: nobody at the desk, an empty hospital in a temporary folder and
// employee 1001 logged on to it.
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "database/HospitalDatabase.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace rvbench {

// A box is told on standard error and passed; a window the code opens is passed.
inline void unattended() {
    rv::setMsgBoxHandler([](const rv::MsgBoxCall& call) {
        std::fprintf(stderr, "box: %s\n", qPrintable(call.text));
        return int(rv::vbOK);
    });
    rv::setModalHandler([](QDialog&) { return 0; });
}

// A hospital with no rows in `dir`, opened with employee 1001 logged on.
inline std::shared_ptr<rv::db::Connection> logOnToEmptyHospital(const QTemporaryDir& dir) {
    const QString folder = dir.path() + QStringLiteral("/db");
    rv::database::createHospital(folder, false);
    auto conn = rv::db::Connection::open(rv::db::Connection::sqliteConnectionString(folder));
    auto user = std::make_shared<rv::Volmar_User::clsCurrentUser>();
    user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
    rv::mdlMain.gUser = user;
    rv::mdlMain.gEmployeeCode = QStringLiteral("1001");
    return conn;
}

}  // namespace rvbench
