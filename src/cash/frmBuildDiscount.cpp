/*
 * Edits the four default discount rates. Form_Load fills the boxes from
 * cashadmin::LoadDefaultRates, showing 0 when nothing loads or a rate is null. cmdSave_Click saves
 * through SaveDiscount and marks the form saved and closes it only on success. A bad rate or a
 * failed save leaves the window open with what was typed.
 */
#include "cash/frmBuildDiscount.h"
#include "ui_frmBuildDiscount.h"
#include "charging/CashAdmin.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmBuildDiscount");
// Rates are formatted with up to 15 significant digits in 'g' form, so 12.5 shows as "12.5" rather
// than with trailing zeros.
QString rateText(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : QString::number(v.toDouble(), 'g', 15); }
}  // namespace

frmBuildDiscount::frmBuildDiscount(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmBuildDiscount>()) {
    ui->setupUi(this);
    setEnterAsTab(true);
    // The click runs inside guardEvent, tagged with the form and event names.
    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdSave_Click"), [&] { cmdSave_Click(); }); });
}

frmBuildDiscount::~frmBuildDiscount() { unloadQuietly(); }

void frmBuildDiscount::Form_Load() {
    const auto rates = cashadmin::LoadDefaultRates();
    ui->txtCash->setText(rates ? rateText(rates->cash) : QStringLiteral("0"));
    ui->txtEmployee->setText(rates ? rateText(rates->employee) : QStringLiteral("0"));
    ui->txtSC->setText(rates ? rateText(rates->senior) : QStringLiteral("0"));
    ui->txtVAT->setText(rates ? rateText(rates->vat) : QStringLiteral("0"));
}

void frmBuildDiscount::cmdSave_Click() {
    if (!SaveDiscount()) return;  // the window stays open with what was typed
    MsgBox(QStringLiteral("Data successfully saved."), vbInformation, QStringLiteral("Message"));
    CancelledForm = false;
    EntrySaved = true;
    Unload();
}

bool frmBuildDiscount::SaveDiscount() {
    // A rate that is not a number from 0 to 100 is refused instead of being stored as 0.
    const struct {
        QLineEdit* box;
        const char* name;
    } boxes[] = {{ui->txtCash, "Cash"}, {ui->txtEmployee, "Employee"}, {ui->txtSC, "Senior Citizen"}, {ui->txtVAT, "VAT"}};
    double values[4];
    // All four boxes are read in order, and the first bad one gets the focus with its text
    // selected. Nothing is saved unless all four read.
    for (int i = 0; i < 4; ++i) {
        const auto v = cashadmin::ReadRate(boxes[i].box->text());
        if (!v) {
            MsgBox(QStringLiteral("%1 rate must be a number from 0 to 100.").arg(QString::fromLatin1(boxes[i].name)), vbExclamation,
                   QStringLiteral("Message"));
            boxes[i].box->setFocus();
            boxes[i].box->selectAll();
            return false;
        }
        values[i] = *v;
    }
    try {
        cashadmin::SaveDefaultRates(values[0], values[1], values[2], values[3]);
    } catch (const AppError& e) {
        MsgBox(e.Description, vbOKOnly, QStringLiteral("Message"));
        return false;
    }
    return true;
}

}  // namespace rv
