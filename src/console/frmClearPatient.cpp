/*
 * Shows one admission's discharge notice to the pharmacy and lets the user clear the patient for
 * discharge. Form_Load reads the notice for the admission number with "PH" and either fills the
 * fields for clearing or shows an already cleared notice read-only. Save refuses while a credit
 * memo is pending, records the clearance, then closes. The console is told when the window loads
 * and unloads, so it can keep its notices quiet while the window is open.
 */
#include "console/frmClearPatient.h"
#include "common/ReturnRequests.h"
#include "common/mdlMain.h"
#include "console/ConsoleMonitors.h"
#include "platform/FlexGrid.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "ui_frmClearPatient.h"
#include <QApplication>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmClearPatient");
}

frmClearPatient::frmClearPatient(const QString& idNum, ConsoleMonitors* console, QWidget* parent)
    : FormDialog(parent), ui(std::make_unique<Ui::frmClearPatient>()), console_(console), mIDNum(idNum) {
    ui->setupUi(this);
    connect(ui->cmdSave, &QPushButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(ui->cmdIgnore, &QPushButton::clicked, this, [this] { cmdIgnore_Click(); });
    Load();
}

frmClearPatient::~frmClearPatient() { unloadQuietly(); }

void frmClearPatient::Form_Load() {
    const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_LoadDischargeNoticePatient"),
                                                      {mIDNum, QStringLiteral("PH")});
    // Without a notice record, Save stays disabled and cmdSave_Click returns at once.
    hasRecord_ = !rs.empty();
    if (hasRecord_) {
        const auto text = [&](const char* f) { return displayText(rs.value(QString::fromLatin1(f))); };
        ui->txtHospNo->setText(text("HospNum"));
        ui->txtAdmNo->setText(text("IDNum"));
        ui->txtAdmDate->setText(text("AdmDate"));
        ui->txtRoomNo->setText(text("RoomID"));
        ui->txtDoctor->setText(text("Doctor"));
        ui->txtSname->setText(text("LastName"));
        ui->txtFname->setText(text("FirstName"));
        ui->txtMname->setText(text("MiddleName"));
        ui->txtNoticeDate->setText(text("NoticeDate"));
        ui->txtOrderDate->setText(text("OrderedDate"));
        ui->txtDischargeNurse->setText(text("DischargeNurse"));
        ui->txtRemarks->setText(text("Remarks"));
        // A non-null ClearDate means the patient is already cleared: the remarks become read-only,
        // Save is disabled and Ignore turns into Close.
        const bool cleared = !rs.value(QStringLiteral("ClearDate")).isNull();
        // With no UserID stored, the signed-in employee is shown as "(code) name", the person who
        // would clear the patient.
        ui->txtClearedBy->setText(rs.value(QStringLiteral("UserID")).isNull()
                                      ? QStringLiteral("(") + mdlMain.gEmployeeCode + QStringLiteral(") ") + mdlMain.gEmployeeName
                                      : text("UserID"));
        ui->txtClearDate->setText(cleared ? text("ClearDate") : QStringLiteral("For clearing"));
        if (cleared) {
            ui->txtClearRemarks->setPlainText(text("ClearRemarks"));
            ui->txtClearRemarks->setReadOnly(true);
            ui->cmdSave->setEnabled(false);
            ui->cmdIgnore->setText(QStringLiteral("&Close"));
        }
    } else {
        // Without a notice record there is nothing to clear.
        ui->txtClearRemarks->setReadOnly(true);
        ui->cmdSave->setEnabled(false);
    }
    // Called at the end of a load and paired with clearWindowUnloaded in Form_Unload. Without a
    // console pointer, neither call is made.
    if (console_) console_->clearWindowLoaded();
}

bool frmClearPatient::hasPendingCreditMemo(const QString& idNum) const { return HasPendingCreditMemo(idNum); }

void frmClearPatient::cmdSave_Click() {
    // Checks again here, so a call made while Save is disabled or with no record does nothing.
    if (!hasRecord_ || !ui->cmdSave->isEnabled()) return;
    // Uses the admission number the record filled in; a pending credit memo stops the clearing
    // before anything is written.
    if (hasPendingCreditMemo(ui->txtAdmNo->text())) {
        MsgBox(QStringLiteral("Patient has pending credit memo request."), vbInformation, QStringLiteral("Rivanta"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If the call throws, the wait cursor is restored before the exception is rethrown, so a
    // failed save does not leave the cursor stuck.
    try {
        SessionConnection().call(QStringLiteral("Pharma_ClearPatientForDischarge"),
                                 {ui->txtAdmNo->text(), QStringLiteral("PH"), mdlMain.gEmployeeCode,
                                  ui->txtClearRemarks->toPlainText()});
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    MsgBox(QStringLiteral("Patient has been cleared for discharge."), vbInformation);
    // The window is accepted only after the clearing call and its message succeed; a failure
    // leaves it open.
    accept();
}

void frmClearPatient::cmdIgnore_Click() { reject(); }

void frmClearPatient::Form_Unload() {
    if (console_) console_->clearWindowUnloaded();
}

}  // namespace rv
