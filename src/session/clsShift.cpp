/*
 * Reads the shift schedule through the Pharma_GetShift procedure into a clsShift, along with the
 * server's current hour and minute. The fourth shift's fields are never set here.
 */
#include "session/clsShift.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

namespace {
// "hh:mm": the hour from characters 1-2, the minute from characters 4-5.
void splitClock(const QString& hhmm, qint16& hour, qint16& minute) {
    // Example: "07:45" gives hour 7 and minute 45.
    hour = vb::CInt(vb::Val(hhmm.mid(0, 2)));
    minute = vb::CInt(vb::Val(hhmm.mid(3, 2)));
}
}  // namespace

bool clsShift::GetShiftTime() {
    try {
        const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_GetShift"));
        // With no row, the shifts start at 07:00, 15:00 and 23:00, and the hour and minute come
        // from the workstation's clock instead of the server's.
        if (rs.empty()) {
            firstHour_ = 7;
            firstMin_ = 0;
            secondHour_ = 15;
            secondMin_ = 0;
            thirdHour_ = 23;
            thirdMin_ = 0;
            splitClock(vb::FormatDate(workstationNow(), QStringLiteral("hh:mm")), serverHour_, serverMin_);
            return false;
        }
        firstHour_ = vb::CInt(rs.number(QStringLiteral("FirstHr")));
        firstMin_ = vb::CInt(rs.number(QStringLiteral("FirstMin")));
        secondHour_ = vb::CInt(rs.number(QStringLiteral("SecondHr")));
        secondMin_ = vb::CInt(rs.number(QStringLiteral("SecondMin")));
        thirdHour_ = vb::CInt(rs.number(QStringLiteral("ThirdHr")));
        thirdMin_ = vb::CInt(rs.number(QStringLiteral("ThirdMin")));
        const QDateTime server = vb::fromDbValue(rs.value(QStringLiteral("ServerDate")));
        // A ServerDate that is not a valid date raises error 13 rather than leaving the server
        // time unset.
        if (!server.isValid())
            throw AppError(13, QString(), QStringLiteral("Type mismatch"));
        splitClock(vb::FormatDate(server, QStringLiteral("hh:mm")), serverHour_, serverMin_);
        return true;
    } catch (const AppError& e) {
        throw AppError(e.Number, QStringLiteral("clsShift.GetShiftTime"), e.Description);
    } catch (const std::exception& e) {
        throw AppError(kReRaiseNumber, QStringLiteral("clsShift.GetShiftTime"), describe(e));
    }
}

}  // namespace rv
