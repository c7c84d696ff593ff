#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmCashReport;
}

namespace rv {

// Prepares this workstation's cash income of one day and opens the cash daily income report.
class frmCashReport : public FormDialog {
    Q_OBJECT
public:
    explicit frmCashReport(QWidget* parent = nullptr);
    ~frmCashReport() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdGenerate_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmCashReport> ui;
    qint16 reportType_ = 0;

};

}  // namespace rv
