#pragma once
#include "components/Component.h"
#include "platform/Currency.h"
#include <QVariantMap>
#include <QString>
#include <memory>

namespace rv::libDrug {

// One stock-card line: the values every poster fills, in the stored procedure's order. Positions a
// caller leaves out keep these defaults. Money is Currency; the quantities are counts of units.
struct StockCardEntry {
    QString HospNum;            // 1
    QString IdNum;              // 2
    QString ItemID;             // 3
    QString TransDate;          // 4  "mm/dd/yyyy hh:mm:ss" from the server clock
    QString RefNum;             // 5
    double Quantity = 0;        // 6
    double QuantityRec = 0;     // 7
    Currency Amount;            // 8
    QString UserID;             // 9
    QString DosageID;           // 10
    QString RequestByID;        // 11
    QString LocationID;         // 12
    QString TargetLocationID;   // 13
    QString RoomID;             // 14
    qint16 Shift = 0;           // 15
    QString RevenueID;          // 16
    QString SummaryCode;        // 17
    QString ClinicID;           // 18
    QString ItemType;           // 19
    QString Remark;             // 20
    QString RequestNumber;      // 21
    QString InOut;              // 22
    qint16 Communication = 0;   // 23
    qint16 PostOrReturn = 0;    // 24
    QString CreditMemoNum;      // 25
    qint16 DispenserCode = 0;   // 26
    QString CashName;           // 27
    QString Sequence;           // 28
    QString ReportDate;         // 29 "mm/dd/yyyy"; empty when the line has none
    qint16 Senior = 0;          // 30 1 for a senior-citizen line
    QString AcctNum;            // 31
    QString CashAddress;        // 32
    QString CashDoctor;         // 33
    // The cash assessment's own values; every other poster leaves them as they are.
    bool DisCompute = false;
    QString PackageID, DiscountRevenueID;
    Currency Discount, VATAmount, NetAmount;
};

// The stock-card procedure's named arguments for one line (the one map every writer sends).
QVariantMap stockCardArguments(const StockCardEntry& entry);

class clsDrug;

// The document series: dispensing charge slips (one series, or one per patient key), credit memos and
// adjustment slips. Current* only reads; Update* advances by one in a single statement, so it belongs
// in the transaction of the document that used the number.
class clsChargeslip {
public:
    explicit clsChargeslip(const clsDrug& owner) : owner_(owner) {}
    QString CurrentDispensingChargeSlip(const QString& patientKey = QString()) const;
    void UpdateDispensingChargeSlip(const QString& patientKey = QString());
    QString CurrentCreditMemo() const;
    void UpdateCreditMemo();
    QString CurrentAdjustmentSlip() const;
    void UpdateAdjustmentSlip();

private:
    const clsDrug& owner_;
};

// The component's Drug object.
class DrugObject {
public:
    explicit DrugObject(clsDrug& owner);
    clsChargeslip& Chargeslip() { return chargeslip_; }
    // Writes one stock-card line through the same stored procedure as the shared posting helpers;
    // the report date is stored empty when the entry has none.
    void AppendStockCard(const StockCardEntry& entry);

private:
    clsDrug& owner_;
    clsChargeslip chargeslip_;
};

// Items, stock, prices and the document series.
class clsDrug : public clsComponent {
public:
    clsDrug();
    DrugObject& Drug() { return *drug_; }
    db::Connection& connection() const { return conn(); }

private:
    std::unique_ptr<DrugObject> drug_;
};

// Formats of the component's numbers.
QString formatDispensingChargeSlip(qint64 counter, const QString& patientKey);
QString formatCreditMemo(qint64 counter);
QString formatAdjustmentSlip(qint64 counter);

}  // namespace rv::libDrug
