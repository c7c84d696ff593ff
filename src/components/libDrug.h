#pragma once
#include "components/Component.h"
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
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
    // The line's share of a discount billed apart (an employee's slip); 0 everywhere else.
    Currency BilledDiscount;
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
    // Inside a document's transaction, in one statement: the number the series stands at, the series
    // moved on by one and its counter row held until the transaction ends, so that two workstations
    // drawing from one series take turns while other series draw side by side.
    QString TakeDispensingChargeSlip(const QString& patientKey = QString());
    QString TakeCreditMemo();
    QString TakeAdjustmentSlip();

private:
    const clsDrug& owner_;
};

// The stock and prices of the found item at the searched location.
struct InventRecord {
    double StockOnHand = 0;
    Currency SellingPriceIn, SellingPriceOut, AverageCost, RateA, RateB;
    double MarkupIn = 0, MarkupOut = 0;  // percent
    QString Barcode;
};

// A generic name by its id.
class clsGeneric {
public:
    explicit clsGeneric(const clsDrug& owner) : owner_(owner) {}
    bool Search(const QString& genericId);
    QString GenericID, GenericName;

private:
    const clsDrug& owner_;
};

// The component's Drug object: the item found last, the document series, the stock card and the
// request and order lists of a patient.
class DrugObject {
public:
    explicit DrugObject(clsDrug& owner);
    clsChargeslip& Chargeslip() { return chargeslip_; }
    clsGeneric& Generic() { return generic_; }
    InventRecord& Invent() { return invent_; }

    // Finds an item (code, or its barcode) and its stock at the location. The fields below are that
    // item's until the next search; a failed search empties them, so nobody prices a stale item.
    // patientId is accepted for the callers that pass it; it does not change the answer.
    bool SearchDrug(const QString& code, const QString& locationId, const QString& patientId = QString());
    QString DrugCode, DrugName, Description, GenericID, GenericName, UnitOfMeasure, BrandName;
    bool Status = false;        // the item is inactive
    bool Unrestricted = true;   // may be charged to a cash-basis patient (a Null flag counts as yes)
    QString OralOrInjectible;   // the item's form; "O" lists it among the unit doses

    // Writes one stock-card line through the same stored procedure as the shared posting helpers;
    // the report date is stored empty when the entry has none.
    void AppendStockCard(const StockCardEntry& entry);

    // The station's pending request lines of an admission, in serving order, with the columns
    // "TargetLocationID", "DoctorID", "Doctor", "Drug Code", "IsGeneric", "Dosage", "Quantity", "Remarks",
    // "RequestNumber", "user", "Request Date", "Barcode", "Amount".
    db::Recordset ListPendingRequests(const QString& idNum, const QString& stationId);
    // The station's unit-dose order lines of an admission, in the order they were written, with the columns
    // "DrugCode", "RecordStatus" ("R" = discontinued), "DosageID", "Quantity", "Amount" and "Remark".
    db::Recordset ListUnitDose(const QString& idNum);
    // The patient's earlier issues of an item, or of any item of a generic, newest first.
    db::Recordset ListProfile(const QString& idNum, const QString& itemId);
    db::Recordset ListProfileGeneric(const QString& idNum, const QString& genericId);
    // A patient's posted lines in posting order: option 6 by hospital number, any other by patient id.
    // Columns by position: 0 date, 1 reference (the slip of an issue, the credit memo or adjustment slip
    // of a credit), 2 issued by, 3 drug name, 4 code, 5 "Issued", "Returned" or "Adjusted", 6 quantity,
    // 7 amount charged, 8 encoder code, 9 location, 10 remarks, 11 room prefix of the slip (empty),
    // 12 "*" for a senior-citizen line, 13 amount before any senior-citizen discount, 14 the slip a
    // credit was issued on, 15 quantity.
    db::Recordset ListPostedDrugs(const QString& idOrHospNum, int option);

private:
    void clearItem();
    clsDrug& owner_;
    clsChargeslip chargeslip_;
    clsGeneric generic_;
    InventRecord invent_;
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
