#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmReportsRange;
}

namespace rv {

// The period reports: dates and the options the report number offers; prepares the income summary.
class frmReportsRange : public FormDialog {
    Q_OBJECT
public:
    explicit frmReportsRange(QWidget* parent = nullptr);
    ~frmReportsRange() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdGenerate_Click();
    void ViewReport(int code);
    void ViewReportType1();
    void chkShift_Click();
    void chkClass_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmReportsRange> ui;
    qint16 reportType_ = 0;
    void LoadClassification();
    void LoadDispensers();
};

}  // namespace rv
