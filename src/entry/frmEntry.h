#pragma once
#include "charging/ChargeLine.h"
#include "charging/DocumentPoster.h"
#include "charging/PriceContext.h"
#include "entrykit/Parties.h"
#include "entrykit/SlipPrinter.h"
#include <QDialog>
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

// Appends the posting lines of an entry grid's saveable lines, charged to the patient under the doctor;
// each item is looked up again at the location (with searchAdmission, see searchInPatientItem). An item
// the stock no longer knows appends nothing and is told to the user: false.
bool inPatientPostingLines(const EntryGrid& entry, const AdmittedPatient& patient, const QString& doctor,
                           const QString& searchAdmission, std::vector<PostingLine>& lines);

// "Manual Posting ( IN-PATIENT )": charges items by hand to an admitted patient under one charge slip.
// Opened from the console without properties; the user finds the patient in the window.
class frmEntry : public QDialog {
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

    // An admission handed in before loading; the console sets none.
    QString PatientID;
    // True once a save posted a slip in this window.
    bool EntrySaved = false;

    void Form_Load();

    // Commands.
    void cmdFind_Click();
    void cmdDocCode_Click();
    void cmdClearRow_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdPrintPreview_Click();
    void cmdClose_Click();
    void grdItemList_DblClick();

    // The editor's commit of the current cell (Enter, a double-click or the "..." button): the item or
    // dosage look-up, the quantity with its warnings, the remark. True when the line took the value.
    bool commitCell(int row, int col, const QString& text);

    bool Validate();
    // Posts the complete lines under one slip in one transaction (modes 0 and 1) and prints the slip
    // (mode 1); true when a slip was posted. On a failure nothing is written and the error is raised.
    bool Save(SaveMode mode);
    void ClearAll();
    void PrintChargeSlip();
    bool canSave() const;
    QString TotalCharges() const;
    void LoadListProfile(const QString& itemCode, int row);

    EntryGrid& entry() const { return *entry_; }
    FlexGrid* grid() const;
    QString patInfo(int index) const;
    const AdmittedPatient& patient() const { return patient_; }
    QString lastSlip() const { return lastSlip_; }
    const SlipPrintResult& lastPrint() const { return lastPrint_; }
    bool proceedAnyway() const { return proceedAnyway_; }
    bool restrictedOnly() const { return restrictedOnly_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void setPatInfo(int index, const QString& text);
    void clearPatient();
    void fillHeader(const AdmittedPatient& p);
    bool enterItem(int row, QString code);
    bool enterDosage(int row, const QString& text);
    bool commitQuantity(int row, const QString& text);
    // Fills and prices a line from a found item; the stock test only at entry (not for a substitute).
    bool displayItem(int row, const FoundItem& item, bool stockTest);
    bool proceedCharge(const FoundItem& item) const;
    void refreshButtons();
    void refreshTotal();
    void colourLine(int row);
    bool saveAndClear(SaveMode mode);
    QString slipPreview() const;

    std::unique_ptr<Ui::frmEntry> ui;
    EntryGrid* entry_ = nullptr;
    AdmittedPatient patient_;
    PriceContext priceContext_;
    bool loaded_ = false;
    bool proceedAnyway_ = false;        // closed bill or cash basis accepted under pharmacy switch 1: E-cart stock
    bool restrictedOnly_ = false;       // cash basis: only unrestricted items
    bool hasUnrestrictedColumn_ = false;
    bool closing_ = false;
    QString approver_;
    QString lastSlip_;
    SlipPrintResult lastPrint_;
};

}  // namespace rv
