#include "components/libDrug.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv::libDrug {

namespace {

const QString kDispensing = QStringLiteral("CS");
const QString kCreditMemo = QStringLiteral("CM");
const QString kAdjustment = QStringLiteral("AS");

QString dispensingSeries(const QString& patientKey) {
    const QString key = vb::Trim(patientKey);
    return key.isEmpty() ? kDispensing : kDispensing + u'/' + key;
}

// A series without a row is at 1.
qint64 current(db::Connection& c, const QString& series) {
    const QVariant v = c.scalar(QStringLiteral("SELECT Counter FROM tbPharmaDocumentCounter WHERE Series = ?"), {series});
    return v.isNull() ? 1 : v.toLongLong();
}

void advance(db::Connection& c, const QString& series) {
    c.execute(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES (?, 2) "
                             "ON CONFLICT(Series) DO UPDATE SET Counter = Counter + 1"),
              {series});
}

QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar(u'0')); }

}  // namespace

QString formatDispensingChargeSlip(qint64 counter, const QString& patientKey) {
    const QString key = vb::Trim(patientKey);
    return key.isEmpty() ? padded(counter, 7) : key + u'-' + padded(counter, 4);
}
QString formatCreditMemo(qint64 counter) { return kCreditMemo + padded(counter, 6); }
QString formatAdjustmentSlip(qint64 counter) { return kAdjustment + padded(counter, 6); }

QString clsChargeslip::CurrentDispensingChargeSlip(const QString& patientKey) const {
    return formatDispensingChargeSlip(current(owner_.connection(), dispensingSeries(patientKey)), patientKey);
}
void clsChargeslip::UpdateDispensingChargeSlip(const QString& patientKey) {
    advance(owner_.connection(), dispensingSeries(patientKey));
}
QString clsChargeslip::CurrentCreditMemo() const {
    return formatCreditMemo(current(owner_.connection(), kCreditMemo));
}
void clsChargeslip::UpdateCreditMemo() { advance(owner_.connection(), kCreditMemo); }
QString clsChargeslip::CurrentAdjustmentSlip() const {
    return formatAdjustmentSlip(current(owner_.connection(), kAdjustment));
}
void clsChargeslip::UpdateAdjustmentSlip() { advance(owner_.connection(), kAdjustment); }

DrugObject::DrugObject(clsDrug& owner) : owner_(owner), chargeslip_(owner) {}

void DrugObject::AppendStockCard(const StockCardEntry& e) {
    owner_.connection().callNamed(QStringLiteral("Drug_AddStockCard"), stockCardArguments(e));
}

QVariantMap stockCardArguments(const StockCardEntry& e) {
    const QDateTime reportDate = vb::parseUsDateTime(e.ReportDate);
    return QVariantMap{
        {QStringLiteral("@STRSUMMARYCODE"), e.SummaryCode},
        {QStringLiteral("@STRHOSPNUM"), e.HospNum},
        {QStringLiteral("@STRIDNUM"), e.IdNum},
        {QStringLiteral("@STRITEMID"), e.ItemID},
        {QStringLiteral("@TRANSDATE"), e.TransDate},
        {QStringLiteral("@STRREVENUEID"), e.RevenueID},
        {QStringLiteral("@STRREFNUM"), e.RefNum},
        {QStringLiteral("@FLTQUANTITY"), e.Quantity},
        {QStringLiteral("@FLTQUANTITYREC"), e.QuantityRec},
        {QStringLiteral("@FLTAMOUNT"), QVariant::fromValue(e.Amount)},
        {QStringLiteral("@STRUSERID"), e.UserID},
        {QStringLiteral("@STRDOSAGEID"), e.DosageID},
        {QStringLiteral("@STRCLINICID"), e.ClinicID},
        {QStringLiteral("@STRITEMTYPE"), e.ItemType},
        {QStringLiteral("@STRREQUESTBYID"), e.RequestByID},
        {QStringLiteral("@STRLOCATIONID"), e.LocationID},
        {QStringLiteral("@STRTARGETLOCATIONID"), e.TargetLocationID},
        {QStringLiteral("@STRROOMID"), e.RoomID},
        {QStringLiteral("@STRREMARK"), e.Remark},
        {QStringLiteral("@STRREQUESTNUMBER"), e.RequestNumber},
        {QStringLiteral("@STRINOUT"), e.InOut},
        {QStringLiteral("@INTCOMMUNICATION"), e.Communication},
        {QStringLiteral("@INTPOSTORRETURN"), e.PostOrReturn},
        {QStringLiteral("@STRCREDITMEMONUM"), e.CreditMemoNum},
        {QStringLiteral("@INTDISPENSERCODE"), e.DispenserCode},
        {QStringLiteral("@STRCASHNAME"), e.CashName},
        {QStringLiteral("@STRSEQUENCE"), e.Sequence},
        // A line without a valid report date stores none (not the runtime's zero date).
        {QStringLiteral("@DATREPORTDATE"), reportDate.isValid() ? QVariant(reportDate) : QVariant()},
        {QStringLiteral("@INTSHIFT"), e.Shift},
        {QStringLiteral("@BITSENIOR"), e.Senior == 1},
        {QStringLiteral("@STRACCTNUM"), e.AcctNum},
        {QStringLiteral("@STRCASHADDRESS"), e.CashAddress},
        {QStringLiteral("@STRCASHDOCTOR"), e.CashDoctor},
        {QStringLiteral("@DISCOMPUTE"), e.DisCompute},
        {QStringLiteral("@PACKAGEID"), e.PackageID},
        {QStringLiteral("@STRDISCOUNTREVENUEID"), e.DiscountRevenueID},
        {QStringLiteral("@FLTDISCOUNT"), QVariant::fromValue(e.Discount)},
        {QStringLiteral("@FLTVATAMOUNT"), QVariant::fromValue(e.VATAmount)},
        {QStringLiteral("@FLTNETAMOUNT"), QVariant::fromValue(e.NetAmount)},
    };
}

clsDrug::clsDrug() : clsComponent(QStringLiteral("libDrug.clsDrug")), drug_(std::make_unique<DrugObject>(*this)) {}

}  // namespace rv::libDrug
