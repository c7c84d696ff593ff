#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include <QDir>
#include <QFile>
#include <iterator>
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
    // The report postings change stock, lists and monitors that most tests of the demo count on; the
    // station return request reads their charge slips.
    if (!options.reportPostings) {
        files.removeOne(QStringLiteral("30-reports.sql"));
        files.removeOne(QStringLiteral("31-returns.sql"));
    }
    db::Transaction t(c);
    for (const QString& name : files) {
        QFile f(QStringLiteral(":/database/demo/") + name);
        if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Missing database resource %1").arg(name));
        runScript(c, QString::fromUtf8(f.readAll()));
        buildStep();
    }
    for (const auto& p : kDemoPasswords)
        db::storePassword(c, QString::fromLatin1(p.employee), QString::fromLatin1(p.department),
                          QString::fromLatin1(p.password));

    if (!options.clientCode.isEmpty())
        c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = ?"), {options.clientCode});
    if (options.brantle)
        c.execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET Seafarer = ?"), {1});

    addLargeDemo(c, options);
    t.commit();
}

// The larger data set: many admitted patients spread over the stations, each with pending lines.
void addLargeDemo(db::Connection& c, const DemoOptions& options) {
    db::Transaction t(c);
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
    // Each patient's lines are a ward's orders: distinct medicines and supplies (a request window refuses an
    // item twice) with a dosage and a quantity for one to three days of it, in two requests (morning and
    // evening) once a patient has more than five.
    struct WardItem {
        const char* item;
        const char* dosage;
        int perDay;  // units a day at that dosage
    };
    static const WardItem kWard[] = {{"10001", "Q6H", 4}, {"10002", "TID", 3}, {"10004", "OD", 1},  {"10005", "Q8H", 3},
                                     {"10006", "OD", 1},  {"20001", "QID", 4}, {"20002", "STAT", 1}, {"10011", "OD", 1},
                                     {"10012", "Q8H", 3}, {"10013", "BID", 2}, {"10014", "HS", 1},   {"20011", "BID", 2}};
    constexpr int kWardItems = static_cast<int>(std::size(kWard));
    // The ward items the small demo lacks.
    static const struct {
        const char* item;
        const char* name;
        const char* desc;
        const char* unit;
        double price;
        const char* classId;  // the item class (the cash sale sells an item by its class)
    } kWardExtra[] = {{"10011", "OMEPRAZOLE 40MG VIAL", "OMEPRAZOLE 40MG VIAL", "PC", 95.0, "A"},
                      {"10012", "METRONIDAZOLE 500MG/100ML", "METRONIDAZOLE 500MG/100ML IV BOTTLE", "BOT", 65.0, "B"},
                      {"10013", "METFORMIN 500MG TAB", "METFORMIN 500MG TABLET", "TAB", 2.75, "A"},
                      {"10014", "SIMVASTATIN 20MG TAB", "SIMVASTATIN 20MG TABLET", "TAB", 6.5, "A"},
                      {"20011", "GAUZE PAD 4X4", "STERILE GAUZE PAD 4X4 IN", "PC", 8.0, "4"}};
    if (options.extraPendingRequestLines > 0)
        for (const auto& x : kWardExtra) {
            c.execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, "
                                     "ItemClassificationID) VALUES (?, ?, ?, ?, 'PH', ?)"),
                      {QString::fromLatin1(x.item), QString::fromLatin1(x.name), QString::fromLatin1(x.desc),
                       QString::fromLatin1(x.unit), QString::fromLatin1(x.classId)});
            c.execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, "
                                     "AverageCost, MarkupIn) VALUES (?, '20', 0, ?, ?, ?, 30)"),
                      {QString::fromLatin1(x.item), x.price, x.price, x.price / 2});
        }
    const int patients = options.extraAdmittedPatients;
    for (int i = 0; i < options.extraPendingRequestLines && patients > 0; ++i) {
        const int p = i % patients, k = i / patients;  // the patient and the patient's k-th line
        const WardItem& w = kWard[(p + k) % kWardItems];
        const bool evening = k >= 5;
        const QString num = QStringLiteral("2025%1").arg(p, 6, 10, QChar(u'0'));
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, "
                                 "Quantity, RequestNum, StationID, DoctorID, DosageID, Frequency, RequestDate, UserID, "
                                 "RecordStatus) VALUES (?, ?, 'PH', ?, ?, ?, ?, 'D001', '', ?, ?, 'N01', 'R')"),
                  {num, QStringLiteral("HX%1").arg(p, 6, 10, QChar(u'0')), QString::fromLatin1(w.item),
                   w.perDay * (1 + (p + k) % 3),
                   QStringLiteral("RX%1%2").arg(p, 6, 10, QChar(u'0')).arg(evening ? QStringLiteral("B") : QString()),
                   stations[p % stations.size()], QString::fromLatin1(w.dosage),
                   evening ? QStringLiteral("2026-12-12 19:00:00") : QStringLiteral("2026-12-12 07:00:00")});
    }
    // Enough stock at the main pharmacy to serve every patient's requests.
    if (options.extraPendingRequestLines > 0 && patients > 0)
        for (const WardItem& w : kWard)
            c.execute(QStringLiteral("UPDATE tbInvent SET OnHand = OnHand + ? WHERE LocationID = '20' AND ItemID = ?"),
                      {options.extraPendingRequestLines * 12, QString::fromLatin1(w.item)});
    for (int i = 0; i < options.extraItems; ++i) {
        const QString item = QStringLiteral("3%1").arg(i, 6, 10, QChar(u'0'));
        // Medicines and supplies by turns, each with its class, so the cash sale sells them.
        static const char* const classes[] = {"A", "B", "4"};
        c.execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, RevenueID, Barcode, "
                                 "ItemClassificationID) VALUES (?, ?, 'DEMO ITEM', 'PC', 'PH', ?, ?)"),
                  {item, QStringLiteral("DEMO ITEM %1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("48009%1").arg(i, 8, 10, QChar(u'0')),
                   QString::fromLatin1(classes[i % 3])});
        c.execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, "
                                 "MarkupIn) VALUES (?, '20', 100000, ?, ?, 1, 30)"),
                  {item, 5 + i % 100, 4 + i % 100});
    }
    t.commit();
}

}  // namespace rv::database
