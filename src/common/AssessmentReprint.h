#pragma once
#include <QString>

namespace rv {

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

}  // namespace rv
