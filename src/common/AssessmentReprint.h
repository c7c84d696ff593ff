#pragma once
#include <QString>

namespace rv {

struct ChargePrintLine;

// The reprint of a saved cash assessment: which slip it takes and its lines staged for printing.

// 1 (the in-patient slip) when the assessment's customer id is a number, 2 otherwise, also when the
// id is Null or the assessment is not found.
int AssessSlipKind(const QString& refNum);

struct AssessReprintStaging {
    bool found = false;  // the assessment has lines
    QString userId;      // the employee who saved it: the owner of the staged rows
    QString doctor;
};

// Reads the assessment's lines and stages them under their encoder's code, customer "CASH" and the
// number, in one transaction; the staging of that slip is emptied first. No lines stage nothing.
AssessReprintStaging StageAssessmentReprint(const QString& refNum);

// A saved assessment line staged for its slip: its net, and the VAT a gross line's unit price left out.
// The line carries its amount as saved (the net, or the gross under inventory switch 106 or pharmacy
// switch 17), its discount, discount type, unit price and quantity.
void StageReprintNet(ChargePrintLine& line);

}  // namespace rv
