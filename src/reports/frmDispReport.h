#pragma once
#include "platform/FormDialog.h"
#include <memory>

class QButtonGroup;

namespace Ui {
class frmDispReport;
}

namespace rv {

// The medicines one dispenser posted on a day or in a period, optionally for one shift.
class frmDispReport : public FormDialog {
    Q_OBJECT
public:
    explicit frmDispReport(QWidget* parent = nullptr);
    ~frmDispReport() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdSearch_Click();
    void chkShift_Click();
    void optDaily_Click(int index);
    void cmdGenerate_Click();
    QString Shift() const;
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmDispReport> ui;
    QButtonGroup* shifts_ = nullptr;
    qint16 reportType_ = 0;
    void LoadShift();
    void ClearShift();
};

}  // namespace rv
