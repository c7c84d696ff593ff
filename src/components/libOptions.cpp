/*
 * Loads and saves the two pharmacy options through stored procedures and keeps the last known
 * values in the object's fields.
 */
#include "components/libOptions.h"
#include "platform/db/Connection.h"

namespace rv::libOptions {

void clsOptions::GetOptions() {
    // Not connected yet: the options stay as they are.
    if (!connected()) return;
    db::Recordset rs = conn().call(QStringLiteral("Pharma_GetOptions"));
    // When the procedure returns no row, both options reset to zero.
    if (rs.empty()) {
        CommunicationTimer = 0;
        SeniorCitizenDiscount = 0;
        return;
    }
    // Clamped to the qint16 range, so an out-of-range stored number saturates instead of wrapping.
    CommunicationTimer = static_cast<qint16>(std::clamp(rs.number(QStringLiteral("CommunicationTimer")), -32768.0, 32767.0));
    SeniorCitizenDiscount =
        static_cast<qint16>(std::clamp(rs.number(QStringLiteral("SeniorCitizenDiscount")), -32768.0, 32767.0));
}

void clsOptions::UpdateOptions(qint16& communicationTimer, qint16& seniorCitizenDiscount) {
    conn().call(QStringLiteral("Pharma_UpdateOptions"), {communicationTimer, seniorCitizenDiscount});
    // The fields mirror the values sent, without rereading the table.
    CommunicationTimer = communicationTimer;
    SeniorCitizenDiscount = seniorCitizenDiscount;
}

}  // namespace rv::libOptions
