#pragma once
#include <QString>
#include <QVariant>

namespace rv {

// Registers an employee who has no out-patient number: draws a new number and writes the out-patient
// record in one transaction. The session's one instance is mdlMain.gEmployeeReg.
class clsEmployeeReg {
public:
    // Answers False, with nothing written, when no number could be drawn or the record could not be
    // written (the error then reaches the caller after the transaction was rolled back).
    bool SaveData(const QString& hospNum, const QString& accountNum, const QString& hosPlan);
    bool GetNewOPDID();
    QString ToString(const QVariant& value) const;
    QString OPD_ID;
    bool isValidAccount(const QString& account, const QString& accountClass);

private:
    double newNumber_ = 0;
};

}  // namespace rv
