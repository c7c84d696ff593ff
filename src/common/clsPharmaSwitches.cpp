/*
 * Holds the pharmacy switches in a fixed array filled from tbPharmaSwitch, plus two hospital flags
 * read by the same Load, and offers single-switch reads that query each time. slot() maps each
 * kept key to its array position, and Switch() reads through it. The named accessors call Switch
 * for fixed keys. LoadSwitches copies three inventory switches into mdlMain and then calls Load.
 */
#include "common/clsPharmaSwitches.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

int clsPharmaSwitches::slot(int key) {
    // Key 101 lands at 100 and key 203 at 101 + 3 = 104; keys 102 to 199 and any other value
    // answer -1.
    if (key >= 1 && key <= 101) return key - 1;
    if (key >= 200 && key <= 209) return 101 + key - 200;
    return -1;
}

bool clsPharmaSwitches::Switch(int key) const {
    const int s = slot(key);
    // A key that is not kept (slot -1) answers false without touching the array.
    return s >= 0 && values_[static_cast<size_t>(s)];
}

void clsPharmaSwitches::Load(db::Connection& c) {
    db::Recordset rs = c.query(QStringLiteral("SELECT * FROM tbPharmaSwitch"));
    // Rows set only the keys they name; a kept key missing from the table keeps its earlier value,
    // which is false after construction.
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        const QString key = rs.valueOr(QStringLiteral("IDKey"), QString()).toString();
        const bool value = vb::CBool(rs.valueOr(QStringLiteral("KeyValue"), QVariant()));
        // Only the plain decimal text of a kept key counts: no blanks, no leading zeros.
        bool ok = false;
        const int k = key.toInt(&ok);
        if (!ok || QString::number(k) != key) continue;
        const int s = slot(k);
        if (s >= 0) values_[static_cast<size_t>(s)] = value;
    }
    db::Recordset billing = c.query(QStringLiteral("select * from BILLING..tbHospitalInfo"));
    // The flag compares the column's text with "1". A missing column defaults to "0" and so to
    // false, and an empty table leaves the flag unchanged.
    if (!billing.empty())
        billingVat_ = billing.valueOr(QStringLiteral("ActivateCashierRegularVATDeduction"), QStringLiteral("0")).toString() ==
                      QStringLiteral("1");
    db::Recordset info = c.query(QStringLiteral("select * from PATIENT_DATA..tbHospitalInfo"));
    if (!info.empty()) brantle_ = vb::CBool(info.valueOr(QStringLiteral("Seafarer"), QVariant()));
}

bool clsPharmaSwitches::DisplayPNFInCommunicationEntry(const QString& clientCode) const {
    // The client codes "FRELT", "VAZ" and "QOLBIN" turn their flag on whatever the switch or
    // hospital setting holds.
    return clientCode == QStringLiteral("FRELT") || Switch(204);
}
bool clsPharmaSwitches::ActivateCashierRegularVATDeduction(const QString& clientCode) const {
    return clientCode == QStringLiteral("VAZ") || billingVat_;
}
bool clsPharmaSwitches::DisplaySupplierInCommunicationEntry(const QString& clientCode) const {
    return clientCode == QStringLiteral("QOLBIN") || Switch(203);
}

bool IsPharmaSwitchOn(const QString& key) {
    // Unlike GetInvSwitch, this function lets a database error reach the caller.
    const db::Recordset rs = SessionConnection().query(
        QStringLiteral("SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbPharmaSwitch WHERE IDKey = ?"), {key});
    if (rs.empty()) return false;
    return vb::CBool(rs.value(QStringLiteral("KeyValue")));
}

bool GetInvSwitch(const QString& key) {
    try {
        const db::Recordset rs = SessionConnection().query(
            QStringLiteral("SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch WHERE IDKey = ?"), {key});
        if (rs.empty()) return false;
        // Stored as a bit: only 1 is the Boolean true.
        const QVariant v = rs.value(QStringLiteral("KeyValue"));
        if (v.metaType().id() == QMetaType::QString) return v.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || v.toString() == QStringLiteral("1");
        return v.toDouble() == 1.0;
    } catch (const std::exception& e) {
        ShowErrorMessage(describe(e));
        return false;
    }
}

void LoadSwitches() {
    try {
        // The inventory switches are read before Load. Each GetInvSwitch handles its own errors,
        // so in practice only a failure in Load reaches this catch.
        mdlMain.gInvSwitch106 = GetInvSwitch(QStringLiteral("106"));
        mdlMain.gInvSwitch103 = GetInvSwitch(QStringLiteral("103"));
        mdlMain.gInvSwitch104 = GetInvSwitch(QStringLiteral("104"));
        mdlMain.gPharmaSwitches->Load(SessionConnection());
    } catch (const std::exception& e) {
        ShowErrorMessage(describe(e));
    }
}

}  // namespace rv
