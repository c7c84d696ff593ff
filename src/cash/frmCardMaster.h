#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmCardMaster;
class frmCardTransactions;
}

namespace rv {

// Registers or changes a discount card. The opener reads the saved card back (CardNum, CardHolder,
// CardTypeID, CardType) and writes it into its own card boxes.
class frmCardMaster : public FormDialog {
    Q_OBJECT
public:
    struct Property {
        static constexpr const char* CardNum = "txtCardNum";
        static constexpr const char* CardTypeID = "txtCardTypeID";
        // Read back after a save.
        static constexpr const char* CardHolder = "CardHolder";
        static constexpr const char* CardType = "CardType";
    };
    explicit frmCardMaster(QWidget* parent = nullptr);
    ~frmCardMaster() override;

    bool CardSaved = false;
    QString SavedCardNum, SavedHolder, SavedTypeID, SavedTypeName;

    void setCard(const QString& cardNum, const QString& cardTypeId);
    void cmdSearchCardType_Click();
    void txtCardNum_Enter();
    void cmdClear_Click();
    void cmdSave_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmCardMaster> ui;
};

// The options of the card transactions report.
class frmCardTransactions : public FormDialog {
    Q_OBJECT
public:
    explicit frmCardTransactions(QWidget* parent = nullptr);
    ~frmCardTransactions() override;

    void cmdSearchCardType_Click();
    void cmdSearchCard_Click();
    void cmdGenerate_Click();

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmCardTransactions> ui;
};

}  // namespace rv
