#include "session/frmOptions.h"
#include "common/mdlMain.h"
#include "components/libOptions.h"
#include "charging/Discounts.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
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
        // The discount is a rate typed as every rate is; the nearest whole per cent, a half going to the even one.
        const TypedRate discount = readTypedRate(ui->txtSCDiscount->text(), 4);
        if (!discount.ok()) {
            MsgBox(discount.refusal, vbInformation, QStringLiteral("MESSAGE"));
            ui->txtSCDiscount->setFocus();
            ui->txtSCDiscount->selectAll();
            return;
        }
        mdlMain.gCommunicationTimer = ReadOption(ui->txtRefreshRate->text());
        mdlMain.gSeniorCitizenDiscount = static_cast<qint16>(discount.value.roundedHalfEven(0).raw() / 10000);
        options().UpdateOptions(mdlMain.gCommunicationTimer, mdlMain.gSeniorCitizenDiscount);
        accept();
    });
}

}  // namespace rv
