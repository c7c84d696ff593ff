/*
 * Checks company accounts and registers an employee as an out-patient. SaveData opens a
 * transaction, draws a new number with GetNewOPDID, turns it into text with ToString plus a
 * trailing B, and writes the out-patient record through a stored procedure before committing.
 * OPD_ID is set only after the commit.
 */
#include "common/clsEmployeeReg.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QCursor>

namespace rv {

bool clsEmployeeReg::isValidAccount(const QString& account, const QString& accountClass) {
    // True when any company row has this account number and class.
    return !SessionConnection()
                .query(QStringLiteral("SELECT AccountNum FROM Build_file.dbo.tbCoCompany WHERE AccountNum = ? AND Class = ?"),
                       {account, accountClass})
                .empty();
}

bool clsEmployeeReg::GetNewOPDID() {
    QVariantMap out;
    SessionConnection().call(QStringLiteral("Patient_Data..sp_aopd_GetNewOPDID"), {QString()}, &out);
    // The number comes back in the procedure's @IDNUM output value; a blank one answers false and
    // leaves newNumber_ as it was.
    const QString id = out.value(QStringLiteral("@IDNUM")).toString().trimmed();
    if (id.isEmpty()) return false;
    newNumber_ = vb::Val(id);
    return true;
}

QString clsEmployeeReg::ToString(const QVariant& value) const {
    const QString text = value.toString();
    if (text.trimmed().isEmpty()) return QString();
    // Numbers are written with up to 15 significant digits, so the double 4521.0 gives "4521"
    // rather than "4521.0".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return QString::number(value.toDouble(), 'g', 15);
    if (vb::IsNumeric(text)) return QString::number(vb::NumericValue(text), 'g', 15);
    return text;
}

bool clsEmployeeReg::SaveData(const QString& hospNum, const QString& accountNum, const QString&) {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every exit, including the early false return and an
    // exception from the write.
    struct RestoreCursor {
        ~RestoreCursor() {
            if (qApp) QApplication::restoreOverrideCursor();
        }
    } restore;
    auto& c = SessionConnection();
    const QString when = vb::FormatDate(ServerNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    // The transaction is opened before the number is drawn; when GetNewOPDID fails or the write
    // throws, the commit is never reached.
    db::Transaction t(c);
    if (!GetNewOPDID()) return false;
    // For example, newNumber_ 4521 becomes the id "4521B".
    const QString id = ToString(newNumber_).toUpper() + u'B';
    const QVariant null;
    c.call(QStringLiteral("Patient_Data..sp_aopd_Update_tbOutpatient"),
           {vb::Trim(hospNum), id, accountNum, null, null, null, null, null, null, null, null, QStringLiteral("C"), null, null, null, null,
            0, mdlMain.gEmployeeCode, when});
    t.commit();
    OPD_ID = id;
    return true;
}

}  // namespace rv
