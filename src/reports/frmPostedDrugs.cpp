/*
 * Finds one drug at the current location, shows its name, description, generic name and stock, and
 * opens its distribution report or logbook for a period, or the same for every drug. foundCode_
 * and strDrugName hold the found drug. clearItem empties them when the typed code changes or a
 * search fails, so a single-drug report uses only a code that cmdFind_Click confirmed.
 */
#include "reports/frmPostedDrugs.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDrug.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmPostedDrugs.h"

namespace rv {

frmPostedDrugs::frmPostedDrugs(QWidget* parent) : FormDialog(parent), ui(new Ui::frmPostedDrugs) {
    ui->setupUi(this);
    ui->lblStart->setBuddy(ui->dpStart);
    ui->lblEnd->setBuddy(ui->dpEnd);
    connect(ui->cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(ui->chkAll, &QCheckBox::clicked, this, [this] { chkAll_Click(); });
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    // Typed letters are capitals; a typed change forgets the item found before, so that a report never
    // pairs one item's code with another's name and stock.
    connect(ui->txtFind, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited fires only on the user's edits, so the setText here and in cmdFind_Click does
        // not run this again. The cursor is put back because setText moves it to the end.
        const int pos = ui->txtFind->cursorPosition();
        ui->txtFind->setText(t.toUpper());
        ui->txtFind->setCursorPosition(pos);
        clearItem();
    });
    onEnterKey(ui->txtFind, [this] { cmdFind_Click(); });
}

frmPostedDrugs::~frmPostedDrugs() { unloadQuietly(); }

void frmPostedDrugs::Form_Load() {
    // Generate waits for a found drug or the all-drugs box.
    ui->cmdGenerate->setEnabled(false);
    const QDate today = workstationNow().date();
    startAtToday(ui->dpStart, today);
    startAtToday(ui->dpEnd, today);
}

void frmPostedDrugs::clearItem() {
    foundCode_.clear();
    strDrugName.clear();
    for (QLabel* l : {ui->lblDrugName_0, ui->lblDrugName_1, ui->lblDrugName_2}) l->clear();
    // The stock label falls back to "0" rather than blank.
    ui->lblDrugName_3->setText(QStringLiteral("0"));
    ui->cmdGenerate->setEnabled(ui->chkAll->isChecked());
}

void frmPostedDrugs::cmdFind_Click() {
    const QString text = ui->txtFind->text().trimmed();
    auto& drug = mdlMain.gDrug->Drug();
    bool found = drug.SearchDrug(text, mdlMain.gLocationID);
    // A numeric code that misses is not found at once. Other text opens the drug list seeded with
    // the text, but only if the shared list is a picker.
    if (!found && !vb::IsNumeric(text)) {
        auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
        const QString code = picker ? picker->ShowList(text) : QString();
        if (!code.isEmpty()) found = drug.SearchDrug(code, mdlMain.gLocationID);
    }
    if (!found) {
        clearItem();
        MsgBox(QStringLiteral("Drug code not found!"), vbExclamation, QStringLiteral("MESSAGE"));
        ui->txtFind->setFocus();
        return;
    }
    // Set before the text is rewritten; setText does not fire textEdited, so this code is kept.
    foundCode_ = drug.DrugCode;
    ui->txtFind->setText(drug.DrugCode);
    ui->lblDrugName_0->setText(drug.DrugName);
    ui->lblDrugName_1->setText(drug.Description);
    ui->lblDrugName_2->setText(drug.GenericName);
    ui->lblDrugName_3->setText(QString::number(drug.Invent().StockOnHand));
    // Example: name "AMOXICILLIN", description "500MG CAP" and supplier "S" give "AMOXICILLIN
    // 500MG CAP (S)"; with no supplier the brackets are left out.
    strDrugName = drug.DrugName + u' ' + drug.Description;
    const QString supplier = ItemSupplierName(drug.DrugCode);
    if (!supplier.isEmpty()) strDrugName += QStringLiteral(" (") + supplier + u')';
    ui->cmdGenerate->setEnabled(true);
    ui->cmdGenerate->setFocus();
}

void frmPostedDrugs::chkAll_Click() {
    const bool all = ui->chkAll->isChecked();
    ui->txtFind->setEnabled(!all);
    ui->cmdFind->setEnabled(!all);
    // Unticking the box enables Generate again only while a drug is found.
    ui->cmdGenerate->setEnabled(all || !foundCode_.isEmpty());
}

void frmPostedDrugs::cmdGenerate_Click() {
    if (!checkPeriod(ui->dpStart->date(), ui->dpEnd->date())) return;
    // Every drug: no item's code, name or stock goes with it.
    const bool all = ui->chkAll->isChecked();
    // chkLog picks the logbook report over the distribution report; chkMacPhar goes as a true or
    // false flag.
    showReport(ui->chkLog->isChecked() ? 22 : 7,
               {{QStringLiteral("DrugCode"), all ? QString() : foundCode_},
                {QStringLiteral("StartDate"), reportDay(ui->dpStart->date())},
                {QStringLiteral("EndDate"), reportDay(ui->dpEnd->date())},
                {QStringLiteral("DrugName"), all ? QString() : strDrugName},
                {QStringLiteral("OnHand"), all ? QString() : ui->lblDrugName_3->text().trimmed()},
                {QStringLiteral("Checked"), ui->chkMacPhar->isChecked()}});
}

}  // namespace rv
