/*
 * Confirms the session's shift in a dialog that closes only through OK. Form_Load resets the three
 * shift options and labels them from the stored descriptions. It then either re-selects the shift
 * already chosen or detects one from the server's hour, and shows or hides the charge-slip and
 * checker frames by client. cmdOk_Click stores the shift in one process-wide value, checks the
 * checker and the charge slip, copies the checker into mdlMain and accepts. Form_Unload turns the
 * location option into the session's location ID and saves it.
 */
#include "session/frmShift.h"
#include "common/ChargeSlipNumbers.h"
#include "common/LookupQueries.h"
#include "common/PatientChecks.h"
#include "common/mdlMain.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/Keys.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "session/clsShift.h"
#include "ui_frmShift.h"
#include <QKeyEvent>
#include <limits>

namespace rv {

namespace {

// A function-local static is one value for the whole process, created on first use, so every
// frmShift and every caller of Shift() share it; it is 0 until a shift is stored.
qint16& currentShift() {
    static qint16 shift = 0;
    return shift;
}

bool isKqv() { return clientIs("KQV"); }

libDispensers::Dispensers& dispensers() {
    return required(mdlMain.gDispensers, QStringLiteral("frmShift"));
}

libListDispensers::DispenserList& dispenserList() {
    return required(mdlMain.gDispenserList, QStringLiteral("frmShift"));
}

}  // namespace

qint16 frmShift::Shift() { return currentShift(); }
void frmShift::setShift(qint16 shift) { currentShift() = shift; }

frmShift::frmShift(QWidget* parent) : FormDialog(parent), ui(new Ui::frmShift) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmShift::cmdOk_Click);
    connect(ui->cmdSearch, &QPushButton::clicked, this, &frmShift::cmdSearch_Click);
    for (QRadioButton* o : {ui->optFirst, ui->optSecond, ui->optThird, ui->optFourth})
        connect(o, &QRadioButton::clicked, this, &frmShift::optShift_Click);
    // Enter in a text box, reported as the key's character code.
    onEnterKey(ui->txtChargeSlip, [this] { txtChargeSlip_KeyPress(13); });
    onEnterKey(ui->txtCheckerID, [this] { txtCheckerID_KeyPress(13); });
    Load();
}

frmShift::~frmShift() { delete ui; }

QRadioButton* frmShift::optMain(int index) const { return index == 0 ? ui->optMain_0 : ui->optMain_1; }

// Selects shift 1 to 3; no other value fits the array. With auto-detection it also disables the
// other two: for shift 2, optFirst and optThird go grey while optSecond stays enabled and checked.
void frmShift::pick(int shift) {
    QRadioButton* opts[] = {ui->optFirst, ui->optSecond, ui->optThird};
    if (mdlMain.gHasAutoDetectShift) {
        for (int i = 0; i < 3; ++i) opts[i]->setEnabled(i + 1 == shift);
    }
    // With auto-detection the detected shift is the only one left enabled, so it is also the one
    // selected: Select must not store a shift the user could not have picked.
    opts[shift - 1]->setChecked(true);
}

void frmShift::Form_Load() {
    guardEvent(QStringLiteral("frmShift"), QStringLiteral("Form_Load"), [&] {
        // Kept so cmdOk_Click can tell an unchanged shift, which it stores without asking, from a
        // change, which needs a Yes.
        entryShift_ = Shift();
        ui->optFirst->setChecked(true);
        // A repeated load starts from the designed state, so no option stays disabled or hidden from
        // an earlier detection.
        for (QWidget* w : std::initializer_list<QWidget*>{ui->optFirst, ui->optSecond, ui->optThird, ui->lblFirst,
                                                          ui->lblSecond, ui->lblThird}) {
            w->setEnabled(true);
            w->setVisible(true);
        }

        const db::Recordset desc = ShiftDescriptions();
        if (!desc.empty()) {
            ui->lblFirst->setText(QStringLiteral("( ") + desc.text(QStringLiteral("FirstShift")) + QStringLiteral(" )"));
            ui->lblSecond->setText(QStringLiteral("( ") + desc.text(QStringLiteral("SecondShift")) + QStringLiteral(" )"));
            ui->lblThird->setText(QStringLiteral("( ") + desc.text(QStringLiteral("ThirdShift")) + QStringLiteral(" )"));
        }

        // Once a change was confirmed, the stored shift is shown again instead of being
        // re-detected; a stored 0 or 4 matches no case and optFirst stays checked.
        if (mdlMain.gShiftChosen) {
            switch (Shift()) {
            case 1: ui->optFirst->setChecked(true); break;
            case 2: ui->optSecond->setChecked(true); break;
            case 3: ui->optThird->setChecked(true); break;
            default: break;
            }
        } else {
            clsShift& s = mdlMain.gShift.get();
            if (!s.GetShiftTime()) {
                ui->optFirst->setChecked(true);
            } else {
                // Example: with start hours 6, 14 and 22 and the server at hour 15, shifts 1 and 2
                // pass, pick(2) runs last and shift 2 ends selected. At hour 3 none passes and
                // optFirst stays checked. A start hour of 0 hides its option and never passes.
                const qint16 starts[] = {s.FirstHour(), s.SecondHour(), s.ThirdHour()};
                QRadioButton* opts[] = {ui->optFirst, ui->optSecond, ui->optThird};
                QLabel* labels[] = {ui->lblFirst, ui->lblSecond, ui->lblThird};
                for (int i = 0; i < 3; ++i) {
                    opts[i]->setVisible(starts[i] > 0);
                    labels[i]->setVisible(starts[i] > 0);
                }
                // Every passing test picks its shift; the last one wins. Minutes take no part.
                for (int i = 0; i < 3; ++i)
                    if (s.ServerHour() >= starts[i] && starts[i] > 0) pick(i + 1);
            }
        }

        if (isKqv()) {
            // The counter as loaded, so SaveChargeSlip writes only when the user typed a different
            // number.
            loadedChargeSlip_ = GetChargeSlipCounter();
            ui->txtChargeSlip->setText(loadedChargeSlip_);
        } else {
            ui->fraChargeSlip->setEnabled(false);
            ui->fraChargeSlip->setVisible(false);
            // The checker's fields lie below the shortened window: hidden, so that Tab and Enter never
            // reach them (Enter there would open the dispensers picker).
            ui->fraChecker->setEnabled(false);
            ui->fraChecker->setVisible(false);
            // Moves OK up and shortens the window to close the gap left by the two hidden frames.
            ui->cmdOk->move(ui->cmdOk->x(), twipsToPixels(1770));
            resize(width(), twipsToPixels(2800));
        }

        if (IsSatelliteLocation()) optMain(1)->setChecked(true);
    });
}

void frmShift::optShift_Click() { ui->cmdOk->setEnabled(true); }

void frmShift::cmdOk_Click() {
    guardEvent(QStringLiteral("frmShift"), QStringLiteral("cmdOk_Click"), [&] {
        qint16 chosen = 0;
        if (ui->optFirst->isChecked()) chosen = 1;
        else if (ui->optSecond->isChecked()) chosen = 2;
        else if (ui->optThird->isChecked()) chosen = 3;
        else if (ui->optFourth->isChecked()) chosen = 4;

        // The first activation stores the choice without asking. Otherwise a changed shift is
        // stored only after Yes, which also sets gShiftChosen so later loads show it instead of
        // detecting; after No the checks and closing below still run.
        if (mdlMain.gFirstActivate) {
            setShift(chosen);
        } else if (chosen == entryShift_) {
            setShift(entryShift_);
        } else if (MsgBox(QStringLiteral("Are you sure to change the shift?"), vbYesNo | vbQuestion, kProductTitle) == vbYes) {
            mdlMain.gShiftChosen = true;
            setShift(chosen);
        }

        if (vb::Trim(ui->txtCheckerID->text()).isEmpty() && isKqv()) {
            MsgBox(QStringLiteral("Please enter the Checker's UserID."), vbInformation, QStringLiteral("MESSAGE"));
            ui->txtCheckerID->setFocus();
            return;
        }
        if (isKqv() && !SaveChargeSlip()) return;

        mdlMain.gCheckerID = vb::Trim(ui->txtCheckerID->text());
        mdlMain.gCheckerName = ui->txtCheckerName->text();
        accept();
    });
}

// The next charge-slip number, when the user changed it: a whole number whose slip is not in use yet.
bool frmShift::SaveChargeSlip() {
    // Example: " 42 " typed against a loaded "000041" is in the range 1 to 2147483647, becomes
    // counter "000042" and is checked as slip C000042M. Non-digits, 0, negatives and values above
    // the 32-bit maximum are refused with the focus back in the box.
    const QString typed = vb::Trim(ui->txtChargeSlip->text());
    if (typed == vb::Trim(loadedChargeSlip_)) return true;
    bool whole = false;
    const qlonglong n = typed.toLongLong(&whole);
    if (!whole || n <= 0 || n > std::numeric_limits<qint32>::max()) {
        MsgBox(QStringLiteral("Please enter a valid charge slip number."), vbInformation, QStringLiteral("MESSAGE"));
        ui->txtChargeSlip->setFocus();
        return false;
    }
    const QString counter = vb::Format(static_cast<double>(n), QStringLiteral("000000"));
    if (IsChargeSlipUsed(QStringLiteral("C") + counter + QStringLiteral("M"))) {
        MsgBox(QStringLiteral("Charge slip number is already used."), vbInformation, QStringLiteral("MESSAGE"));
        ui->txtChargeSlip->setFocus();
        return false;
    }
    // The counter is written, with the employee code, only after both checks pass; keeping it as
    // loadedChargeSlip_ makes a repeat call with that same text return true without writing.
    SessionConnection().call(QStringLiteral("sp_SaveChargeSlipNumber"), {counter, mdlMain.gEmployeeCode});
    loadedChargeSlip_ = counter;
    return true;
}

void frmShift::Form_Unload() {
    const QString satellite = SatelliteLocationID();
    const bool main = optMain(0)->isChecked();
    mdlMain.gLocationID = main ? QStringLiteral("20") : satellite;
    SessionConnection().call(QStringLiteral("Pharma_SaveComputerLocation"), {main ? 0 : 1});
}

void frmShift::cmdSearch_Click() {
    // An ID found at once fills only the name. Otherwise the dispensers' list opens with the ID,
    // and a returned code is looked up again and shown in both boxes with a leading space. An
    // empty return, as from a cancelled list, changes neither box. The focus ends on OK either
    // way.
    guardEvent(QStringLiteral("frmShift"), QStringLiteral("cmdSearch_Click"), [&] {
        const QString id = vb::Trim(ui->txtCheckerID->text());
        if (dispensers().Search(id)) {
            ui->txtCheckerName->setText(dispensers().DispenserName);
        } else {
            const QString code = dispenserList().ShowList(id);
            if (!code.isEmpty() && dispensers().Search(vb::Trim(code))) {
                ui->txtCheckerID->setText(u' ' + dispensers().Code);
                ui->txtCheckerName->setText(u' ' + dispensers().DispenserName);
            }
        }
        ui->cmdOk->setFocus();
    });
}

void frmShift::txtChargeSlip_KeyPress(int keyAscii) {
    if (keyAscii == 13) ui->txtCheckerID->setFocus();
}

void frmShift::txtCheckerID_KeyPress(int keyAscii) {
    if (keyAscii == 13) cmdSearch_Click();
}

// Escape and any other reject do nothing, so the dialog never ends without OK.
void frmShift::reject() {}

// Closing from the window's control menu is cancelled; every other unload mode goes on.
void frmShift::Form_QueryUnload(bool& cancel, UnloadMode mode) { cancel = mode == UnloadMode::ControlMenu; }

}  // namespace rv
