/*
 * Declares the doctor picker, a clsPicker whose only own behaviour is its query.
 */
#pragma once
#include "components/PickList.h"

namespace rv::libDoctorList {

// Doctor picker.
class clsDoctorList : public clsPicker {
public:
    clsDoctorList() : clsPicker(QStringLiteral("libDoctorList.clsDoctorList")) {}

protected:
    PickListQuery query() const override;
};

}  // namespace rv::libDoctorList
