/*
 * Declares the dialog that finds one drug, or takes every drug, and opens its distribution report
 * or logbook for a period.
 */
#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmPostedDrugs;
}

namespace rv {

// One item's distribution report or logbook for a period.
class frmPostedDrugs : public FormDialog {
    Q_OBJECT
public:
    explicit frmPostedDrugs(QWidget* parent = nullptr);
    ~frmPostedDrugs() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdFind_Click();
    void chkAll_Click();
    void cmdGenerate_Click();
    // The found drug's name and description, with its supplier in brackets when known; empty until
    // a search succeeds.
    QString DrugDescription() const { return strDrugName; }
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmPostedDrugs> ui;
    qint16 reportType_ = 0;
    void clearItem();
    QString strDrugName, foundCode_;
};

}  // namespace rv
