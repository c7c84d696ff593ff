/*
 * Reads the hospital's cash-sale rates, sorts items into drug and other passes by class, and reads
 * and claims transcribed prescription lines for cash sales, all through the session connection.
 * MarkTranscriptionSold is the only writer: its update claims a line only while the line has no
 * receipt, and a claim that touches no row raises TranscriptionLineSold inside the caller's
 * transaction.
 */
#include "charging/CashSale.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv::cash {

CashSaleRates ReadCashSaleRates() {
    const db::Recordset rs = SessionConnection().first(
        QStringLiteral("SELECT COALESCE(SeniorDiscount, 0) AS Senior, COALESCE(CashEmployeeDiscount, 0) AS Employee "
                       "FROM PATIENT_DATA..tbHospitalInfo"));
    CashSaleRates r;
    // With no hospital-info row, both rates stay at the CashSaleRates defaults; Null columns read
    // as 0 through COALESCE.
    if (rs.empty()) return r;
    r.senior = Rate::of(rs.number(QStringLiteral("Senior")));
    r.employee = Rate::of(rs.number(QStringLiteral("Employee")));
    return r;
}

bool isDrugClass(const QString& classId) {
    // Trimmed and upper-cased first, so " a " counts as class A.
    const QString c = classId.trimmed().toUpper();
    return c == QLatin1String("A") || c == QLatin1String("B") || c == QLatin1String("C");
}

db::Recordset PatientTranscriptions(bool sorted) {
    return SessionConnection().call(QStringLiteral("Pharma_PatientTranscription"),
                                    {QStringLiteral("PH"), sorted ? QStringLiteral("1") : QStringLiteral("2")});
}

db::Recordset TranscriptionLines(const QString& idNum, const QString& roomId) {
    return SessionConnection().call(QStringLiteral("Drug_ListTranscription"), {idNum.trimmed(), roomId.trimmed(), QStringLiteral("PH")});
}

std::optional<QString> PrescriptionOrders(const QString& idNum) {
    const db::Recordset rs = SessionConnection().first(
        QStringLiteral("SELECT COALESCE(Orders, '') AS Orders FROM tbInvPrescriptionOrders WHERE IdNum = ?"), {idNum.trimmed()});
    // No orders row gives none, while a row whose Orders is Null gives "" through COALESCE.
    if (rs.empty()) return std::nullopt;
    return rs.text(QStringLiteral("Orders"));
}

void MarkTranscriptionSold(const QString& idNum, const QString& requestNum, const QString& receipt) {
    // The empty-RefNumber condition makes the update a claim: a line already carrying a receipt is
    // not rewritten.
    const int n = SessionConnection().execute(
        QStringLiteral("UPDATE tbInvPrescription SET RefNumber = ?, isAssessed = 1 WHERE RequestNum = ? AND IdNum = ? "
                       "AND COALESCE(RefNumber, '') = ''"),
        {receipt, requestNum.trimmed(), idNum.trimmed()});
    // No row claimed covers a line already sold and an IdNum or RequestNum that matches no line.
    if (n == 0)
        throw TranscriptionLineSold(QStringLiteral("Transcription line %1 was already sold. Nothing was saved; please load the "
                                                   "transcription again.")
                                        .arg(requestNum.trimmed()),
                                    QStringLiteral("MESSAGE"));
}

}  // namespace rv::cash
