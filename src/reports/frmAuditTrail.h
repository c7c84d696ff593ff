#pragma once
#include "platform/FormDialog.h"
#include "platform/db/Recordset.h"
#include <QAbstractTableModel>
#include <memory>

namespace Ui {
class frmAuditTrail;
}

namespace rv {

// A read-only grid over a recordset, under the recordset's column names.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordsetModel(QStringList designHeaders, QObject* parent) : QAbstractTableModel(parent), design_(std::move(designHeaders)) {}
    void setRecordset(db::Recordset rs);
    const db::Recordset& recordset() const { return rs_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList design_;
    db::Recordset rs_;
};

// The audit trail: one employee's logged actions of a period, listed and printed.
class frmAuditTrail : public FormDialog {
    Q_OBJECT
public:
    explicit frmAuditTrail(QWidget* parent = nullptr);
    ~frmAuditTrail() override;

    void cmdShow_Click();
    void cmdPRINT_Click();
    const RecordsetModel& rows() const { return *model_; }

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmAuditTrail> ui;
    RecordsetModel* model_;
};

}  // namespace rv
