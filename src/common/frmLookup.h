#pragma once
#include "platform/db/Recordset.h"
#include <QDialog>

namespace Ui {
class frmLookup;
}

namespace rv {

class FlexGrid;

// The shared code look-up: card types (1), discount-card numbers (2) and business classes (3).
// Callers use its one default instance: set SearchString and LookupType, Load it (which searches),
// and either take the exact match or show it for the user to pick. Its properties outlive Unload.
class frmLookup : public QDialog {
    Q_OBJECT
public:
    enum Kind : qint16 { CardType = 1, CardNumber = 2, BusinessClass = 3 };

    explicit frmLookup(QWidget* parent = nullptr);
    ~frmLookup() override;

    // The default instance, created on first use and kept.
    static frmLookup& Default();
    // Drops the default instance so that the next use starts afresh (tests between cases).
    static void ReleaseDefault();

    QString SearchString() const { return searchString_; }
    void setSearchString(const QString& text) { searchString_ = text; }
    qint16 LookupType() const { return lookupType_; }
    void setLookupType(qint16 type) { lookupType_ = type; }
    // The card type of the card number last chosen with Select.
    QString CardTypeID() const { return cardTypeId_; }
    bool blnExactMatch = false;

    // Loads without showing: empties gLookupResult and searches for SearchString.
    void Load();
    // Shows modally, loading first when needed; answers the dialog's result.
    int Show();
    // Closes the dialog and releases its rows; the properties stay.
    void Unload();
    bool IsLoaded() const { return loaded_; }

    void cmdSelect_Click();
    void cmdCancel_Click();
    // The user searches again as the search text changes.
    void txtSearch_Change();

    FlexGrid* grid() const;

public slots:
    void reject() override;

private:
    void RunSearch(const QString& text);
    db::Recordset Search(const QString& text) const;

    Ui::frmLookup* ui;
    QString searchString_;
    qint16 lookupType_ = CardType;
    QString cardTypeId_;
    bool loaded_ = false;
    db::Recordset rs_;
};

}  // namespace rv
