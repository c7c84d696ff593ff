#include "session/frmOptions.h"
#include "common/mdlMain.h"
#include "components/libOptions.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "ui_frmOptions.h"

namespace rv {

namespace {
libOptions::clsOptions& options() {
    return required(mdlMain.gOptions, QStringLiteral("frmOptions"));
}
}  // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent), ui(new Ui::frmOptions) {
    ui->setupUi(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
    Form_Load();
}

frmOptions::~frmOptions() { delete ui; }

void frmOptions::Form_Load() {
    guardEvent(QStringLiteral("frmOptions"), QStringLiteral("Form_Load"), [&] {
        options().GetOptions();
        ui->txtSCDiscount->setText(QString::number(options().SeniorCitizenDiscount));
        ui->txtRefreshRate->setText(QString::number(options().CommunicationTimer));
    });
}

qint16 frmOptions::ReadOption(const QString& text) {
    // A typed number beyond what the option can hold is limited to the nearest value it can hold.
    return vb::CInt(std::clamp(vb::Val(text), -32768.0, 32767.0));
}

void frmOptions::cmdOk_Click() {
    guardEvent(QStringLiteral("frmOptions"), QStringLiteral("cmdOk_Click"), [&] {
        mdlMain.gCommunicationTimer = ReadOption(ui->txtRefreshRate->text());
        mdlMain.gSeniorCitizenDiscount = ReadOption(ui->txtSCDiscount->text());
        options().UpdateOptions(mdlMain.gCommunicationTimer, mdlMain.gSeniorCitizenDiscount);
        accept();
    });
}

}  // namespace rv
