#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmVerification;
}

namespace rv {

// Checks that a billing document exists and opens its verification report in the report window.
class frmVerification : public FormDialog {
    Q_OBJECT
public:
    explicit frmVerification(QWidget* parent = nullptr);
    ~frmVerification() override;

    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    // Property names the window registry passes in.
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };

    // The check run when the focus leaves the box; sets `cancel` when the document does not exist.
    void txtRefNum_Validate(bool& cancel);
    void optOptions_Click(int index);
    // Key handling of the window: answers the character to let through (0 swallows it).
    int Form_KeyPress(int keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::frmVerification> ui;
    qint16 reportType_ = 0;
    bool validating_ = false;
};

}  // namespace rv
