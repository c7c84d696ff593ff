/*
 * Declares the dialog that takes an item and a period for the list of corrected items.
 */
#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmReportFilter;
}

namespace rv {

// The item and period of the list of corrected items.
class frmReportFilter : public FormDialog {
    Q_OBJECT
public:
    explicit frmReportFilter(QWidget* parent = nullptr);
    ~frmReportFilter() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdItemSearch_Click();
    void cmdOk_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmReportFilter> ui;
    // Held for setReportType and ReportType; the dialog's own code always opens report 95.
    qint16 reportType_ = 0;

};

}  // namespace rv
