#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmReports;
}

namespace rv {

// The reports of one day, with a shift where the report takes one.
class frmReports : public FormDialog {
    Q_OBJECT
public:
    explicit frmReports(QWidget* parent = nullptr);
    ~frmReports() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdGenerate_Click();
    void chkShift_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmReports> ui;
    qint16 reportType_ = 0;

};

}  // namespace rv
