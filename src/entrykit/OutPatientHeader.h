#pragma once
#include "entrykit/Parties.h"
#include "printing/DocumentSetup.h"
#include <QObject>
#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rv {

// The header of an out-patient charge window ("&Patient Information"): the visit box with its look-up,
// the patient labels lblPatInfo_0 to _3, the account and the doctor with their look-ups, the charge slip
// and net labels, and the blinking "OUT PATIENT PRICE" of an account priced at out-patient prices.
// A window adds its own rows to layout and runs lookUp() from its visit button.
class OutPatientHeader : public QObject {
    Q_OBJECT
public:
    struct Look {
        QString idBox = QStringLiteral("txtIDNum");
        QString timer = QStringLiteral("tmrPrice");
        QString doctorPrefix = QStringLiteral(" DR. ");  // before a doctor's name looked up in the doctor box
    };
    // Builds the header into a charge window's header slot; next takes the focus after a look-up.
    OutPatientHeader(QWidget* slot, QWidget* next, const Look& look);

    // Finds what the visit box holds and shows it into party. A visit refused by visitChargeable (which
    // tells why; none: every visit) empties the header; a record charged to an employee's account is
    // refused. False when nothing was shown.
    bool lookUp(ChargeParty& party, const OutPatientSearch& how, const std::function<bool(const ChargeParty&)>& visitChargeable);
    // A visit handed in by the window's opener, shown as its look-up shows it; false when it is no visit.
    bool showVisit(ChargeParty& party, const QString& visit);
    // The window's look-up runs from the visit button and from Enter in the visit box.
    void onLookUp(const std::function<void()>& lookUp);
    void lookUpAccount();
    void lookUpDoctor();
    // What a posting reads from the header: the patient's name and hospital number, the doctor typed.
    void readParty(ChargeParty& party) const;
    // The account takes out-patient prices.
    bool outPrice() const;
    void clear();
    // The "MP" slip's header values for the posted id and slip.
    ChargeSlipArgs slipArgs(const QString& id, const QString& slip, const QString& inputUser) const;

    QGroupBox* frame = nullptr;
    QGridLayout* layout = nullptr;
    QLineEdit *txtIDNum = nullptr, *txtAcctNum = nullptr, *txtDocCode = nullptr;
    QPushButton *cmdHospNum = nullptr, *cmdAcctNum = nullptr, *cmdDocCode = nullptr;
    QLabel *lblAccount = nullptr, *lblDoctor = nullptr, *lblChargeSlip = nullptr, *lblNet = nullptr, *lblPrice = nullptr;
    QTimer* tmrPrice = nullptr;
    bool newPatient = false;  // the party shown is a patient's record ("NEW"), not a visit

private:
    void showParty(const ChargeParty& p, bool record);
    void setNext();
    QWidget* next_;
    Look look_;
};

}  // namespace rv
