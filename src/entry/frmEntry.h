#pragma once
#include "charging/ChargeLine.h"
#include "charging/DocumentPoster.h"
#include "charging/PriceContext.h"
#include "entrykit/Parties.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/ChargeWindow.h"
#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace Ui {
class frmEntry;
}

namespace rv {

class EntryGrid;
class FlexGrid;

// An item as the drug component finds it at a location, copied out of the shared component.
struct FoundItem {
    bool found = false;
    QString code, name, description, locationId;
    bool inactive = false, unrestricted = true;
    double stock = 0;
    Currency sellingPriceIn;
};
// Searches through the drug component (with the admission under inventory switch 89).
FoundItem searchInPatientItem(const QString& code, const QString& locationId, const QString& admission);
// The patient's earlier orders of an item in the previous-orders grid (disabled when there are none).
void showPreviousOrders(FlexGrid& grid, const QString& admission, const QString& itemCode);
// The patient box of a manual in-patient window: Enter finds the patient and then puts the user in the
// grid's editor; typing makes Find available again.
void wirePatientFind(QLineEdit& box, QAbstractButton& find, EntryGrid& entry, const QString& object,
                     const std::function<void()>& findPatient);
// Opens the grid for entry on the first line's code.
void startEntry(EntryGrid& entry, int codeCol);

// Whether every saveable line's item is still in the stock of the location (looked up with
// searchAdmission, see searchInPatientItem); the missing ones are told to the user.
bool inPatientItemsOnFile(const EntryGrid& entry, const QString& searchAdmission);

// "Manual Posting ( IN-PATIENT )": charges items by hand to an admitted patient under one charge slip.
// Opened from the console without properties; the user finds the patient in the window. The company-
// medicine window is this window with its own description and a few hooks.
class frmEntry : public ChargeWindow {
    Q_OBJECT
public:
    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colBrand = 3, colUOM = 4, colDosage = 5, colQty = 6, colStock = 7,
        colAmount = 8, colRemarks = 9, colUnit = 10, colReference = 11, colMarkupIn = 12, colMarkupOut = 13,
        colChoice = 14, colFixed = 15, colPosted = 16, kCols = 17
    };
    enum SaveMode { SaveOnly = 0, SaveAndPrint = 1, Preview = 2 };

    explicit frmEntry(QWidget* parent = nullptr);
    ~frmEntry() override;

    // True once a save posted a slip in this window.
    bool EntrySaved = false;

    void cmdFind_Click();
    void cmdDocCode_Click();
    void cmdPrintPreview_Click();
    // Mode 2 stages the preview's rows only; modes 0 and 1 post through the frame.
    bool Save(int mode) override;
    void PrintChargeSlip();
    void LoadListProfile(const QString& itemCode, int row);

    const AdmittedPatient& patient() const { return patient_; }
    const SlipPrintResult& lastPrint() const { return lastPrint_; }
    bool proceedAnyway() const { return proceedAnyway_; }
    bool restrictedOnly() const { return restrictedOnly_; }

protected:
    // The company-medicine window: its own description; no cash-basis choices, the look-up's approver.
    frmEntry(ChargeWindowDescription description, bool companyMedicines, QWidget* parent);

    void loadWindow() override;
    bool partyReady() override;
    PriceContext priceContext() const override { return priceContext_; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void printSlip() override { PrintChargeSlip(); }
    void clearHeader() override;
    bool enterItem(int row) override;
    bool findItem(const QString& code, ChargeLine& line) override;
    virtual void fillHeader(const AdmittedPatient& p);

    std::unique_ptr<Ui::frmEntry> ui;
    AdmittedPatient patient_;
    QString lookupApprover_;  // the supervisor who let this patient's closed bill be charged

private:
    bool proceedCharge(const FoundItem& item) const;

    const bool companyMedicines_;
    PriceContext priceContext_;
    bool proceedAnyway_ = false;        // closed bill or cash basis accepted under pharmacy switch 1: E-cart stock
    bool restrictedOnly_ = false;       // cash basis: only unrestricted items
    bool hasUnrestrictedColumn_ = false;
    SlipPrintResult lastPrint_;
};

}  // namespace rv
