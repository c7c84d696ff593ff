/*
 * Declares the dialog for the e-cart income report's period and its patient type, one of ALL, IPD
 * or OPD.
 */
#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmReportEcart;
}

namespace rv {

// The e-cart income report's period and patient type.
class frmReportEcart : public FormDialog {
    Q_OBJECT
public:
    explicit frmReportEcart(QWidget* parent = nullptr);
    ~frmReportEcart() override;
    struct Property {
        static inline const QString ReportType = QStringLiteral("ReportType");
    };
    qint16 ReportType() const { return reportType_; }
    void setReportType(qint16 t) { reportType_ = t; }
    void cmdGenerate_Click();
    QString PatientType() const;
protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmReportEcart> ui;
    // Stored through setReportType, though the dialog itself always opens report 80.
    qint16 reportType_ = 0;

};

}  // namespace rv
