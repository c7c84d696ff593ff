#pragma once
#include "platform/FormDialog.h"
#include <QAbstractTableModel>
#include <QHash>
#include <memory>
#include <vector>

namespace Ui {
class frmStockCard;
}

namespace rv {

// The movements of one item at one location for a period, read a page at a time as the grid shows
// them, so that an item with a long history opens at once.
class StockCardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 200;
    using QAbstractTableModel::QAbstractTableModel;
    // Reads the number of movements; answers it. The rows themselves are read when shown.
    int load(bool ascending, const QString& locationId, const QString& itemId, const QString& start, const QString& end);
    void clear();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QString text(int row, int column) const;
    int pagesRead() const { return pagesRead_; }

private:
    const QVariantList* row(int r) const;
    bool ascending_ = false;
    QString location_, item_, start_, end_;
    int rows_ = 0;
    mutable QStringList columns_;
    mutable QHash<int, std::vector<QVariantList>> pages_;
    mutable int pagesRead_ = 0;
    mutable bool reading_ = false;  // a page is being read: a repaint meanwhile gets no rows
};

// The stock card inquiry: location, item, period and order; the item's header and movements; printing.
class frmStockCard : public FormDialog {
    Q_OBJECT
public:
    explicit frmStockCard(QWidget* parent = nullptr);
    ~frmStockCard() override;

    void LoadLocation();
    bool ValidateLocation(const QString& name, QString& locationId, bool checkRights = true);
    void cboLocation_LostFocus();
    void txtProdCode_Validate();
    void Form_Activate();
    void cmdOk_Click();
    void cmdPRINT_Click();
    StockCardModel& rows() { return *model_; }
    // The location the window uses (the location box's tag).
    QString LocationTag() const { return locationTag_; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;

private:
    bool fillHeader();
    // Looks the typed code up; `allowLookup` opens the item look-up once when no item is found.
    void validateProduct(bool allowLookup);
    void setColumnLayout();
    std::unique_ptr<Ui::frmStockCard> ui;
    StockCardModel* model_;
    QString locationTag_;
    bool validating_ = false;
};

}  // namespace rv
