#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmPDEA;
class frmItemSearch;
}

namespace rv {

// "PDEA REPORT": one regulated drug and a date range for the dangerous-drug report (report code 87).
// The drug is picked by its code or from the item search; typing over a picked drug drops the pick,
// so the report never runs for a drug other than the one shown.
class frmPDEA : public QDialog {
    Q_OBJECT
public:
    explicit frmPDEA(QWidget* parent = nullptr);
    ~frmPDEA() override;

    QString pickedItemId() const { return itemId_; }
    void pick(const QString& itemId, const QString& text);
    bool FindItemByCode(const QString& code);
    void cmdSearch_Click();
    void cmdOK_Click();

private:
    std::unique_ptr<Ui::frmPDEA> ui;
    QString itemId_;
    bool picking_ = false;
};

// "Item Search": the regulated drugs by code or name. Select answers the picked drug.
class frmItemSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmItemSearch(const QString& strITEMCODE, QWidget* parent = nullptr);
    ~frmItemSearch() override;

    QString pickedCode, pickedText;
    void cmdSearch_Click();
    void cmdSELECT_Click();

private:
    std::unique_ptr<Ui::frmItemSearch> ui;
};

}  // namespace rv
