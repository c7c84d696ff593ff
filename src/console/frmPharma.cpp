#include "console/frmPharma.h"
#include "common/mdlMain.h"
#include "common/PostingLog.h"
#include "components/clsCurrentUser.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "session/Configuration.h"
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace rv {

frmPharma::frmPharma(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmPharma"));
    setWindowTitle(kProductTitle);
    resize(1024, 700);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblSession_ = new QLabel(central);
    lblSession_->setObjectName(QStringLiteral("lblSession"));
    lblSession_->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblSession_);
    setCentralWidget(central);
    statusBar();
}

void frmPharma::Form_Load() {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("Form_Load"), [&] {
        mdlMain.gRefreshOnActivate = false;
        LoadUserSettings();
        lblSession_->setText(QStringLiteral("%1\n%2\n\nUser: %3 (%4)")
                                 .arg(mdlMain.gCompanyName, mdlMain.gCompanyAddress, mdlMain.gEmployeeName,
                                      mdlMain.gPosition));
        statusBar()->showMessage(QStringLiteral("%1   %2").arg(mdlMain.gEmployeeName, mdlMain.gHostID));
    });
}

void frmPharma::Form_Activate() {
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("Form_Activate"), [&] {
        if (mdlMain.gFirstActivate) mdlMain.gFirstActivate = false;
    });
}

void frmPharma::LoadUserSettings() {
    const db::Recordset rs = SessionConnection().query(
        QStringLiteral("SELECT * FROM tbPharmaUserSettings WHERE EmployeeID = ?"), {mdlMain.gEmployeeCode});
    // No row means no rights.
    mdlMain.gCanProcessRequest = !rs.empty() && rs.flag(QStringLiteral("canProcessRequest"));
    mdlMain.gCanUnitDose = !rs.empty() && rs.flag(QStringLiteral("canUnitDose"));
}

bool frmPharma::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

bool frmPharma::Form_QueryUnload() {
    if (!mdlMain.gExitRequested &&
        MsgBox(QStringLiteral("Are you sure to close this program?"), vbInformation | vbYesNo, kProductTitle) == vbNo)
        return false;
    bool ok = true;
    guardEvent(QStringLiteral("frmPharma"), QStringLiteral("Form_Unload"), [&] {
        SaveUserLog(QStringLiteral("Logout User : ") + mdlMain.gEmployeeName);
    });
    mdlMain.gPatientInfo.release();
    mdlMain.gShift.release();
    mdlMain.gMainConsole = nullptr;
    return ok;
}

void frmPharma::closeEvent(QCloseEvent* e) {
    if (!Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace rv
