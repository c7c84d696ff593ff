#pragma once
#include "entry/frmEntry.h"
#include <QDialog>
#include <array>
#include <memory>

namespace Ui {
class frmEntryMarkup;
}

namespace rv {

// "COMPANY MEDICINES (DIFFERENT MARKUP)": charges an admitted patient's company medicines at each item's
// list cost plus the mark-up typed for the entry, under one charge slip. Opened from the console without
// properties.
class frmEntryMarkup : public QDialog {
    Q_OBJECT
public:
    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colQty = 4, colStock = 5, colAmount = 6, colRemarks = 7,
        colUnit = 8, colFirstUnit = 9, colMarkup = 10, colMarkup2 = 11, colChoice = 12, colListCost = 13, kCols = 14
    };
    // What a save did: refused by a check, posted nothing new (saved already), or posted a slip.
    enum class SaveResult { Refused, AlreadySaved, Posted };

    explicit frmEntryMarkup(QWidget* parent = nullptr);
    ~frmEntryMarkup() override;

    QString PatientID;
    bool EntrySaved = false;

    void Form_Load();
    void cmdFind_Click();
    void cmdDocCode_Click();
    void cmdClearRow_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdClose_Click();
    void grdItemList_DblClick();

    bool commitCell(int row, int col, const QString& text);
    // The save of the Save command and of Print: one transaction for every complete line.
    SaveResult Save();
    void ClearAll();
    bool canSave() const;
    QString TotalCharges() const;

    EntryGrid& entry() const { return *entry_; }
    FlexGrid* grid() const;
    QString patInfo(int index) const;
    const AdmittedPatient& patient() const { return patient_; }
    QString lastSlip() const { return lastSlip_; }
    // The texts of a line's hidden columns: the price first computed, the mark-up and the list cost.
    QString cell(int row, int col) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct Extra {
        QString firstUnit, markup, listCost;
    };
    void setPatInfo(int index, const QString& text);
    void clearPatient();
    bool markupTyped();
    bool enterItem(int row, QString code);
    bool enterDosage(int row, const QString& text);
    bool commitQuantity(int row, const QString& text);
    // Puts a found item on a line at the list cost plus the typed mark-up.
    void priceItem(int row, const FoundItem& item);
    bool zeroEntries() const;
    void refreshButtons();
    void refreshTotal();
    void clearLine(int row);
    void PrintChargeSlip();

    std::unique_ptr<Ui::frmEntryMarkup> ui;
    EntryGrid* entry_ = nullptr;
    std::array<Extra, 31> extra_{};
    AdmittedPatient patient_;
    QString approver_;  // the supervisor who let this patient's closed bill be charged in this window
    QString lastSlip_;
    bool loaded_ = false;
    bool isPrintSave_ = false, isSaved_ = false, isPrinted_ = false;
    bool closing_ = false;
};

}  // namespace rv
