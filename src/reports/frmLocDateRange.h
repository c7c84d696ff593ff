#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmLocDateRange;
}

namespace rv {

// The period and a location or classification of the inventory movement and consumption reports.
class frmLocDateRange : public FormDialog {
    Q_OBJECT
public:
    explicit frmLocDateRange(QWidget* parent = nullptr);
    ~frmLocDateRange() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdOk_Click();
    void chkClassification_Click();
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmLocDateRange> ui;
    qint16 reportType_ = 0;

};

}  // namespace rv
