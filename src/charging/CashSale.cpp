#include "charging/CashSale.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"

namespace rv::cash {

CashSaleRates ReadCashSaleRates() {
    const db::Recordset rs = SessionConnection().first(
        QStringLiteral("SELECT COALESCE(SeniorDiscount, 0) AS Senior, COALESCE(CashEmployeeDiscount, 0) AS Employee "
                       "FROM PATIENT_DATA..tbHospitalInfo"));
    CashSaleRates r;
    if (rs.empty()) return r;
    r.senior = Rate::of(rs.number(QStringLiteral("Senior")));
    r.employee = Rate::of(rs.number(QStringLiteral("Employee")));
    return r;
}

QString seniorCaption(Rate senior) { return QStringLiteral("&Senior Disc. (%1%)").arg(senior.value.toString()); }

bool isDrugClass(const QString& classId) {
    const QString c = classId.trimmed().toUpper();
    return c == QLatin1String("A") || c == QLatin1String("B") || c == QLatin1String("C");
}

}  // namespace rv::cash
