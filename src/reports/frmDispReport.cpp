/*
 * Lets the user pick a dispenser, a single day or a period, and optionally one of three shifts,
 * then opens one of two reports with them. Form_Load starts both dates at today and hides the end
 * date until the period option is chosen. cmdSearch_Click resolves the code through the shared
 * dispenser lookup, Shift turns the ticked option into its number, and cmdGenerate_Click picks the
 * report by the daily option.
 */
#include "reports/frmDispReport.h"
#include "common/mdlMain.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "reports/ReportDialogsOpen.h"
#include "reports/ReportWork.h"
#include "ui_frmDispReport.h"
#include <QButtonGroup>

namespace rv {

frmDispReport::frmDispReport(QWidget* parent) : FormDialog(parent), ui(new Ui::frmDispReport) {
    ui->setupUi(this);
    // The shift options stay unusable until chkShift is ticked.
    ui->fraShift->setEnabled(false);
    // Daily or range is one choice, the shift another: neither unticks the other.
    auto* kind = new QButtonGroup(this);
    kind->addButton(ui->optDaily_0, 0);
    kind->addButton(ui->optDaily_1, 1);
    // Kept as a member so that ClearShift can lift its exclusivity.
    shifts_ = new QButtonGroup(this);
    for (QRadioButton* o : {ui->optFirst, ui->optSecond, ui->optThird}) shifts_->addButton(o);
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    connect(ui->chkShift, &QCheckBox::clicked, this, [this] { chkShift_Click(); });
    connect(ui->optDaily_0, &QRadioButton::clicked, this, [this] { optDaily_Click(0); });
    connect(ui->optDaily_1, &QRadioButton::clicked, this, [this] { optDaily_Click(1); });
    // The button follows the text, whether typed or set by cmdSearch_Click, so an empty code
    // cannot be searched.
    connect(ui->txtIssued, &QLineEdit::textChanged, this, [this](const QString& t) { ui->cmdSearch->setEnabled(!t.isEmpty()); });
    onEnterKey(ui->txtIssued, [this] { cmdSearch_Click(); });
    onEscape([this] { Unload(); });
}

frmDispReport::~frmDispReport() { unloadQuietly(); }

void frmDispReport::Form_Load() {
    const QDate today = workstationNow().date();
    startAtToday(ui->dpReportDate, today);
    startAtToday(ui->dpEndDate, today);
    ui->dpEndDate->setVisible(false);
    ui->lblTo->setVisible(false);
    LoadShift();
    ui->txtIssued->setFocus();
}

void frmDispReport::LoadShift() {
    const QStringList names = ShiftCaptions();
    if (names.size() < 3) return;
    ui->optFirst->setText(names[0]);
    ui->optSecond->setText(names[1]);
    ui->optThird->setText(names[2]);
}

void frmDispReport::ClearShift() {
    // An exclusive group keeps one button checked, so it is made non-exclusive while all three are
    // unticked. Without this one shift would stay ticked and Shift would still return its number.
    shifts_->setExclusive(false);
    for (QRadioButton* o : {ui->optFirst, ui->optSecond, ui->optThird}) o->setChecked(false);
    shifts_->setExclusive(true);
}

void frmDispReport::cmdSearch_Click() {
    const QString code = ui->txtIssued->text().trimmed();
    auto& look = *mdlMain.gDispensers;
    if (look.Search(code)) {
        ui->lblIssued->setText(look.DispenserName);
        ui->cmdGenerate->setFocus();
        return;
    }
    // Otherwise the list opens seeded with the code, if one exists; an empty pick ends the search
    // with nothing changed.
    const QString picked = mdlMain.gDispenserList ? mdlMain.gDispenserList->ShowList(code) : QString();
    if (picked.isEmpty() || !look.Search(picked.trimmed())) return;
    // The found record's own code replaces what was typed.
    ui->txtIssued->setText(look.Code);
    ui->lblIssued->setText(look.DispenserName);
    ui->cmdGenerate->setFocus();
}

void frmDispReport::chkShift_Click() {
    const bool on = ui->chkShift->isChecked();
    ui->fraShift->setEnabled(on);
    // Ticking always starts on the first shift, so Shift returns a number while the box is ticked.
    if (on) ui->optFirst->setChecked(true);
    else ClearShift();
}

void frmDispReport::optDaily_Click(int index) {
    ui->dpEndDate->setVisible(index == 1);
    ui->lblTo->setVisible(index == 1);
}

QString frmDispReport::Shift() const {
    if (ui->optFirst->isChecked()) return QStringLiteral("1");
    if (ui->optSecond->isChecked()) return QStringLiteral("2");
    if (ui->optThird->isChecked()) return QStringLiteral("3");
    // Empty when no shift is ticked, as after ClearShift.
    return QString();
}

void frmDispReport::cmdGenerate_Click() {
    const QString dispenser = ui->txtIssued->text().trimmed();
    // A single day goes as the picked date itself, without a period check; a period is checked
    // first and its ends go through reportDay. The dispenser is the text as it stands, whether or
    // not it was searched.
    if (ui->optDaily_0->isChecked()) {
        showReport(11, {{QStringLiteral("DispenserCode"), dispenser},
                        {QStringLiteral("ReportDate"), ui->dpReportDate->date()},
                        {QStringLiteral("Shift"), Shift()}});
        return;
    }
    if (!checkPeriod(ui->dpReportDate->date(), ui->dpEndDate->date())) return;
    showReport(20, {{QStringLiteral("DispenserCode"), dispenser},
                    {QStringLiteral("StartDate"), reportDay(ui->dpReportDate->date())},
                    {QStringLiteral("EndDate"), reportDay(ui->dpEndDate->date())},
                    {QStringLiteral("Shift"), Shift()}});
}

}  // namespace rv
