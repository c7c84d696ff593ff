/*
 * Declares the dialog that takes a period and a detailed-or-summary choice for the report type set
 * through setReportType.
 */
#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmReportDateRange;
}

namespace rv {

// Six period reports, detailed or summarised.
class frmReportDateRange : public FormDialog {
    Q_OBJECT
public:
    explicit frmReportDateRange(QWidget* parent = nullptr);
    ~frmReportDateRange() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdGenerate_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmReportDateRange> ui;
    // Stays 0 until setReportType is called; cmdGenerate_Click turns it into a report code through
    // dateRangeReportCode.
    qint16 reportType_ = 0;

};

}  // namespace rv
