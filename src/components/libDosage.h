#pragma once
#include "components/Component.h"

namespace rv::libDosage {

// Dosage look-up: GetInfo loads a known dosage (by its id, case and blanks ignored); a failed look-up
// empties the fields.
class clsDosage : public clsComponent {
public:
    clsDosage() : clsComponent(QStringLiteral("libDosage.clsDosage")) {}
    bool GetInfo(const QString& text);
    QString DosageID, Dosage, Frequency;
};

}  // namespace rv::libDosage
