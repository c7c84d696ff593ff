/*
 * Builds and drives the patient header of an out-patient charge window. The constructor lays
 * boxes, "..." buttons and value labels into the window's slot and wires the account and doctor
 * look-ups; the window wires the visit look-up through onLookUp. lookUp and showVisit find a party
 * through findOutPatient, fill the labels through showParty and hand the party back, and readParty
 * and slipArgs later read those labels for posting and printing. A successful look-up enables
 * next_ and moves the focus on, while a visit that is not found disables it.
 */
#include "entrykit/OutPatientHeader.h"
#include "charging/Chargeability.h"
#include "charging/PriceContext.h"
#include "common/mdlMain.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libOPD.h"
#include "entrykit/ChargeHeader.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

// The header is a child of slot and dies with it; next may be null, and every use of next_ checks
// for that.
OutPatientHeader::OutPatientHeader(QWidget* slot, QWidget* next, const Look& look) : QObject(slot), next_(next), look_(look) {
    auto* outer = new QVBoxLayout(slot);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QGroupBox(QStringLiteral("&Patient Information"), slot);
    frame->setObjectName(QStringLiteral("fraPatInfo"));
    layout = new QGridLayout(frame);
    QGridLayout* g = layout;
    auto label = [&](const QString& text, int r, int c, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, frame);
        if (buddy) l->setBuddy(buddy);
        g->addWidget(l, r, c);
    };
    auto value = [&](const QString& name) {
        auto* l = new QLabel(frame);
        l->setObjectName(name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(120);
        return l;
    };
    // One row: caption, box, "..." and the label of what the box names.
    auto boxRow = [&](const QString& caption, const QString& boxName, const char* buttonName, int r, QLineEdit*& box,
                      QPushButton*& button) {
        box = new QLineEdit(frame);
        box->setObjectName(boxName);
        keepCapitals(*box);
        button = new QPushButton(QStringLiteral("..."), frame);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setMaximumWidth(30);
        button->setAutoDefault(false);  // Enter in a box or the cell editor runs that box's own action only
        label(caption, r, 0, box);
        g->addWidget(box, r, 1);
        g->addWidget(button, r, 2);
    };
    boxRow(QStringLiteral("&OPD No."), look.idBox, "cmdHospNum", 0, txtIDNum, cmdHospNum);
    lblChargeSlip = value(QStringLiteral("lblChargeSlip"));
    label(QStringLiteral("Charge Slip"), 0, 3);
    g->addWidget(lblChargeSlip, 0, 4, 1, 2);
    // Four value labels fill rows 1 and 2, two per row: i = 0 to 3 puts captions at (1,0), (1,3),
    // (2,0) and (2,3), each value spanning the two columns after its caption.
    const char* const info[] = {"Name", "Hosp. #", "Sex", "Age"};
    for (int i = 0; i < 4; ++i) {
        label(QString::fromLatin1(info[i]), 1 + i / 2, (i % 2) * 3);
        g->addWidget(value(QStringLiteral("lblPatInfo_%1").arg(i)), 1 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    boxRow(QStringLiteral("&Account No."), QStringLiteral("txtAcctNum"), "cmdAcctNum", 3, txtAcctNum, cmdAcctNum);
    lblAccount = value(QStringLiteral("lblAccount"));
    g->addWidget(lblAccount, 3, 3, 1, 3);
    boxRow(QStringLiteral("&Doctor's Code"), QStringLiteral("txtDocCode"), "cmdDocCode", 4, txtDocCode, cmdDocCode);
    lblDoctor = value(QStringLiteral("lblDoctor"));
    g->addWidget(lblDoctor, 4, 3, 1, 3);
    // Hidden until lookUpAccount finds an out-priced account; the timer then toggles it.
    lblPrice = new QLabel(QStringLiteral("OUT PATIENT PRICE"), frame);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    lblPrice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblPrice->hide();
    g->addWidget(lblPrice, 5, 2);
    lblNet = value(QStringLiteral("lblNet"));
    label(QStringLiteral("Net Amt."), 5, 3);
    g->addWidget(lblNet, 5, 4, 1, 2);
    outer->addWidget(frame);

    tmrPrice = new QTimer(this);
    tmrPrice->setObjectName(look.timer);
    // Each one-second tick flips visibility, so the label is shown one second and hidden the next.
    tmrPrice->setInterval(1000);
    connect(tmrPrice, &QTimer::timeout, this, [this] { lblPrice->setVisible(!lblPrice->isVisible()); });
    // The window's object name is read once here, so the window must carry its name before the
    // header is built.
    const QString object = slot->window()->objectName();
    auto on = [this, object](auto* sender, auto signal, void (OutPatientHeader::*handler)(), const char* name) {
        // Each handler runs inside guardEvent with that name and an event name such as
        // "cmdAcctNum_Click".
        connect(sender, signal, this, [this, object, handler, name] { guardEvent(object, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdAcctNum, &QPushButton::clicked, &OutPatientHeader::lookUpAccount, "cmdAcctNum_Click");
    on(txtAcctNum, &QLineEdit::returnPressed, &OutPatientHeader::lookUpAccount, "txtAcctNum_KeyPress");
    on(cmdDocCode, &QPushButton::clicked, &OutPatientHeader::lookUpDoctor, "cmdDocCode_Click");
    on(txtDocCode, &QLineEdit::returnPressed, &OutPatientHeader::lookUpDoctor, "txtDocCode_KeyPress");
}

void OutPatientHeader::setNext() {
    if (next_ && next_->isEnabled()) next_->setFocus();
}

bool OutPatientHeader::lookUp(ChargeParty& party, const OutPatientSearch& how,
                              const std::function<bool(const ChargeParty&)>& visitChargeable) {
    // Reset first so every early return leaves it false.
    newPatient = false;
    const OutPatientFound f = findOutPatient(txtIDNum->text(), how);
    // None returns leaving focus and next_ alone; NotFound also blocks moving on by disabling
    // next_.
    if (f.kind == OutPatientFound::Kind::None) return false;
    if (f.kind == OutPatientFound::Kind::NotFound) {
        if (next_) next_->setEnabled(false);
        txtIDNum->setFocus();
        return false;
    }
    // The window's check is what tells the user why; the header and the party's id are emptied so
    // no refused visit stays shown.
    if (f.kind == OutPatientFound::Kind::Visit && visitChargeable && !visitChargeable(f.party)) {
        clear();
        party.idNum.clear();
        txtIDNum->setFocus();
        return false;
    }
    const bool record = f.kind == OutPatientFound::Kind::Record;
    if (record) {
        // Only a record is checked against its account; a refusal leaves the header and party as
        // they were.
        const Chargeability employee = Chargeability::account(f.party.accountNumber);
        if (!employee.chargeable()) {
            MsgBox(employee.message, vbInformation, employee.title);
            txtIDNum->setFocus();
            return false;
        }
    }
    party = f.party;
    showParty(f.party, record);
    // This runs before next_ is enabled, so its own setNext may not move the focus; the setNext
    // below does that for a record.
    if (record && !txtAcctNum->text().isEmpty()) lookUpAccount();
    if (next_) next_->setEnabled(true);
    newPatient = record;
    if (record) setNext();
    else if (txtAcctNum->isEnabled()) txtAcctNum->setFocus();
    return true;
}

bool OutPatientHeader::showVisit(ChargeParty& party, const QString& visit) {
    // The OPD component must find the visit before anything is shown; the box then keeps the visit
    // even if findOutPatient finds nothing.
    if (!mdlMain.gOPDPatient || !mdlMain.gOPDPatient->Search(visit)) return false;
    txtIDNum->setText(visit);
    OutPatientSearch how;
    how.previousVisits = false;
    const OutPatientFound f = findOutPatient(visit, how);
    if (!f.found()) return false;
    party = f.party;
    showParty(f.party, false);
    return true;
}

void OutPatientHeader::showParty(const ChargeParty& p, bool record) {
    // The slip preview below is built from this box's text, so for a record it is built from
    // "NEW".
    txtIDNum->setText(record ? QStringLiteral("NEW") : p.idNum);
    const QString info[] = {p.name, p.hospitalNumber, p.sex.left(1), p.age};
    for (int i = 0; i < 4; ++i) setPatInfoText(*frame, i, info[i]);
    // A record leaves whatever doctor the boxes already hold.
    if (!record) {
        txtDocCode->setText(p.doctorId);
        lblDoctor->setText(p.doctorName);
    }
    txtAcctNum->setText(p.accountNumber);
    lblAccount->setText(p.accountName);
    lblChargeSlip->setText(outPatientSlipPreview(txtIDNum->text()));
}

void OutPatientHeader::onLookUp(const std::function<void()>& lookUp) {
    // keyPress follows the Look's box name, e.g. "txtIDNum_KeyPress"; every call adds another
    // connection to each signal.
    const QString object = frame->window()->objectName(), keyPress = look_.idBox + QStringLiteral("_KeyPress");
    connect(cmdHospNum, &QPushButton::clicked, this, [object, lookUp] { guardEvent(object, QStringLiteral("cmdHospNum_Click"), lookUp); });
    connect(txtIDNum, &QLineEdit::returnPressed, this, [object, keyPress, lookUp] { guardEvent(object, keyPress, lookUp); });
}

void OutPatientHeader::readParty(ChargeParty& party) const {
    party.hospitalNumber = patInfoText(*frame, 1).trimmed();
    party.name = patInfoText(*frame, 0).trimmed();
    party.doctorId = txtDocCode->text().trimmed();
}

void OutPatientHeader::lookUpAccount() {
    if (!mdlMain.gCompany || !mdlMain.gCompanyList)
        throw AppError(91, QStringLiteral("OutPatientHeader"), QStringLiteral("Object variable or With block variable not set"));
    libCompany::clsCompany& company = *mdlMain.gCompany;
    const QString typed = txtAcctNum->text().trimmed();
    // A typed code the company knows is taken as is; otherwise the list opens from the untrimmed
    // box text and its pick is searched again.
    const QString code = company.Search(typed) ? typed : mdlMain.gCompanyList->ShowList(txtAcctNum->text());
    if (code.isEmpty() || !company.Search(code)) {
        // An empty pick returns without a message; either way the account box and label keep what
        // they held.
        if (!code.isEmpty()) MsgBox(QStringLiteral("Account code does not exist."), vbExclamation);
        if (txtAcctNum->isEnabled()) txtAcctNum->setFocus();
        return;
    }
    const Chargeability c = Chargeability::account(code);
    // A refused account sends the focus to the visit box, not the account box.
    if (!c.chargeable()) {
        MsgBox(c.message, vbInformation, c.title);
        txtIDNum->setFocus();
        return;
    }
    txtAcctNum->setText(company.CompanyCode);
    lblAccount->setText(company.CompanyName);
    // outPrice reads the box just set, so the blinking follows the account now shown.
    if (outPrice()) {
        tmrPrice->start();
    } else {
        tmrPrice->stop();
        lblPrice->hide();
    }
    setNext();
}

void OutPatientHeader::lookUpDoctor() {
    // The name shows after the Look's prefix, e.g. " DR. " followed by the name, and next_ is
    // handed on for the focus.
    rv::lookUpDoctor(*txtDocCode, [this](const QString& name) { lblDoctor->setText(look_.doctorPrefix + name); }, next_);
}

bool OutPatientHeader::outPrice() const { return IsOutPriceAccount(txtAcctNum->text()); }

void OutPatientHeader::clear() {
    // Clearing neither stops tmrPrice nor hides lblPrice, and leaves next_ enabled or disabled as
    // it was.
    for (int i = 0; i < 4; ++i) setPatInfoText(*frame, i, QString());
    for (QLineEdit* e : {txtIDNum, txtAcctNum, txtDocCode}) e->clear();
    for (QLabel* l : {lblAccount, lblDoctor, lblChargeSlip}) l->clear();
    newPatient = false;
}

ChargeSlipArgs OutPatientHeader::slipArgs(const QString& id, const QString& slip, const QString& inputUser) const {
    ChargeSlipArgs a;
    a.PatientName = patInfoText(*frame, 0).trimmed();
    a.PatientID = id;
    a.HospNum = patInfoText(*frame, 1).trimmed();
    a.Room = lblDoctor->text().trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.TransType = QStringLiteral("MP");
    // The code in parentheses, then the name: code "A1" and name "X Co" give "(A1)X Co".
    a.Account = u'(' + txtAcctNum->text().trimmed() + u')' + lblAccount->text().trimmed();
    a.InputUser = inputUser;
    a.RefNum = slip;
    a.Age = patInfoText(*frame, 3).trimmed();
    a.Sex = patInfoText(*frame, 2).trimmed();
    a.Position = mdlMain.gPosition;
    return a;
}

}  // namespace rv
