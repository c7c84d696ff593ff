#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include <QDir>
#include <QFile>
#include "platform/AppError.h"

namespace rv::database {

namespace {
// Demo log-ons: 1001 and 1002 at the pharmacy, 9001 the supervisor.
const struct {
    const char* employee;
    const char* department;
    const char* password;
} kDemoPasswords[] = {{"1001", "15", "rivanta"}, {"1002", "15", "rivanta"}, {"9001", "00", "supervisor"}};
}  // namespace

void fillDemo(db::Connection& c, const DemoOptions& options) {
    // demo.sql first (the hospital, its people and items), then each topic's file in name order.
    QStringList files = QDir(QStringLiteral(":/database/demo")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (!files.removeOne(QStringLiteral("demo.sql"))) return;
    files.prepend(QStringLiteral("demo.sql"));
    // The report postings change stock, lists and monitors that most tests of the demo count on.
    if (!options.reportPostings) files.removeOne(QStringLiteral("30-reports.sql"));
    db::Transaction t(c);
    for (const QString& name : files) {
        QFile f(QStringLiteral(":/database/demo/") + name);
        if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Missing database resource %1").arg(name));
        runScript(c, QString::fromUtf8(f.readAll()));
    }
    for (const auto& p : kDemoPasswords)
        c.execute(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Password = ? WHERE EmployeeId = ? AND departmentid = ?"),
                  {db::hashPassword(QString::fromLatin1(p.password)), QString::fromLatin1(p.employee),
                   QString::fromLatin1(p.department)});

    if (!options.clientCode.isEmpty())
        c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = ?"), {options.clientCode});
    if (options.brantle)
        c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET Seafarer = ?"), {1});

    // The larger data set: many admitted patients spread over the stations, each with pending lines.
    const QStringList stations{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    const QStringList items{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10004"),
                            QStringLiteral("10005"), QStringLiteral("20001")};
    for (int i = 0; i < options.extraAdmittedPatients; ++i) {
        const QString hosp = QStringLiteral("HX%1").arg(i, 6, 10, QChar(u'0'));
        const QString id = QStringLiteral("2025%1").arg(i, 6, 10, QChar(u'0'));
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, "
                                 "BirthDate) VALUES (?, ?, ?, 'X', ?, '1970-01-01')"),
                  {hosp, QStringLiteral("PATIENT%1").arg(i), QStringLiteral("DEMO"), i % 2 ? QStringLiteral("M") : QStringLiteral("F")});
        c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, AdmDate, DCRDate, RoomID, "
                                 "StationID, DoctorID) VALUES (?, ?, '2026-12-01 08:00:00', '1900-01-01 00:00:00', "
                                 "'201', ?, 'D001')"),
                  {id, hosp, stations[i % stations.size()]});
    }
    for (int i = 0; i < options.extraPendingRequestLines && options.extraAdmittedPatients > 0; ++i) {
        const int p = i % options.extraAdmittedPatients;
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, "
                                 "Quantity, RequestNum, StationID, DoctorID, RequestDate, UserID, RecordStatus) "
                                 "VALUES (?, ?, 'PH', ?, 1, ?, ?, 'D001', '2026-12-12 07:00:00', 'N01', 'R')"),
                  {QStringLiteral("2025%1").arg(p, 6, 10, QChar(u'0')), QStringLiteral("HX%1").arg(p, 6, 10, QChar(u'0')),
                   items[i % items.size()], QStringLiteral("RX%1").arg(p, 6, 10, QChar(u'0')),
                   stations[p % stations.size()]});
    }
    for (int i = 0; i < options.extraItems; ++i) {
        const QString item = QStringLiteral("3%1").arg(i, 6, 10, QChar(u'0'));
        c.execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, Barcode) "
                                 "VALUES (?, ?, 'DEMO ITEM', 'PC', 'PH', ?)"),
                  {item, QStringLiteral("DEMO ITEM %1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("48009%1").arg(i, 8, 10, QChar(u'0'))});
        c.execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, "
                                 "MarkupIn) VALUES (?, '20', 100000, ?, ?, 1, 30)"),
                  {item, 5 + i % 100, 4 + i % 100});
    }
    t.commit();
}

}  // namespace rv::database
