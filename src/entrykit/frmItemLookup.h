#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmItemLookup;
}

namespace rv {

// "Product Search": active items by exact code or name prefix, optionally only those carried at a
// location. Select hands the picked code back in gLookupResult (emptied when the dialog loads, so a
// close picks nothing) and its name in ItemName.
class frmItemLookup : public QDialog {
    Q_OBJECT
public:
    explicit frmItemLookup(QWidget* parent = nullptr);
    ~frmItemLookup() override;

    void setLocationName(const QString& name);
    void setLocationCode(const QString& code) { locationCode_ = code; }
    QString SearchString() const { return searchString_; }
    void setSearchString(const QString& text) { searchString_ = text; }
    void setLookupType(int type) { lookupType_ = type; }

    QString ItemName;
    bool blnExactMatch = false;

    // Loads: empties the shared look-up result and searches for SearchString.
    void Form_Load();
    bool SearchItems(const QString& text);
    void cmdSearch_Click();
    void cmdOptions_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::frmItemLookup> ui;
    QString locationCode_, searchString_;
    int lookupType_ = 0;
    bool loaded_ = false;
};

}  // namespace rv
