#pragma once
#include "entry/frmEntry.h"
#include <QHash>

class QLineEdit;

namespace rv {

// "COMPANY MEDICINES (DIFFERENT MARKUP)": charges an admitted patient's company medicines at each item's
// list cost plus the mark-up typed for the entry, under one charge slip. Opened from the console without
// properties. The in-patient window with its own columns, pricing and posting of the company record.
class frmEntryMarkup : public frmEntry {
    Q_OBJECT
public:
    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colQty = 4, colStock = 5, colAmount = 6, colRemarks = 7,
        colUnit = 8, colFirstUnit = 9, colMarkup = 10, colMarkup2 = 11, colChoice = 12, colListCost = 13, kCols = 14
    };

    explicit frmEntryMarkup(QWidget* parent = nullptr);
    ~frmEntryMarkup() override;

    // Print needs the requesting doctor first.
    bool Save(int mode) override;

protected:
    QStringList renderLine(const ChargeLine& l) const override;
    void fillHeader(const AdmittedPatient& p) override;
    void showTotals(TotalsStep step) override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    bool recordsLines() const override { return true; }
    void postLineRecord(const ChargeLine& l, const PostingLine& line, const QString& number) override;
    void printSlip() override;
    void clearHeader() override;
    bool enterItem(int row) override { return ChargeWindow::enterItem(row); }
    bool cellCommitAllowed(int row, int col) override;
    bool validateExtra() override;
    bool priceByWindow(int row, PriceStage stage) override;
    void quantityOptions(int row, QuantityOptions& options, QuantityInput& input) override;

private:
    // The mark-up and list cost each entered item was priced with.
    struct Cost {
        double markup = 0, listCost = 0;
    };
    QHash<QString, Cost> costs_;
    QLineEdit* txtMarkUp_ = nullptr;
    bool markUpTyped();
};

}  // namespace rv
