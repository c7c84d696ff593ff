#pragma once
#include "components/Component.h"

namespace rv::libDoctor {

// Doctor look-up.
class Doctor : public clsComponent {
public:
    Doctor() : clsComponent(QStringLiteral("libDoctor.Doctor")) {}
};

}  // namespace rv::libDoctor
