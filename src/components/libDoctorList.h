#pragma once
#include "components/Component.h"

namespace rv::libDoctorList {

// Doctor picker.
class clsDoctorList : public clsComponent {
public:
    clsDoctorList() : clsComponent(QStringLiteral("libDoctorList.clsDoctorList")) {}
};

}  // namespace rv::libDoctorList
