#pragma once
#include "components/Component.h"

namespace rv::libDoctor {

// Doctor look-up: Search loads the doctor; a failed search empties the fields.
class Doctor : public clsComponent {
public:
    Doctor() : clsComponent(QStringLiteral("libDoctor.Doctor")) {}
    bool Search(const QString& doctorCode);
    QString DoctorCode, DoctorName;
};

}  // namespace rv::libDoctor
