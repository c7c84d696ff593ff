#pragma once
#include "components/Component.h"

namespace rv::libOptions {

// The two options of the options window, kept in tbPharmaOptions.
class clsOptions : public clsComponent {
public:
    clsOptions() : clsComponent(QStringLiteral("libOptions.clsOptions")) {}

    void GetOptions();
    void UpdateOptions(qint16& communicationTimer, qint16& seniorCitizenDiscount);

    qint16 CommunicationTimer = 0;
    qint16 SeniorCitizenDiscount = 0;
};

}  // namespace rv::libOptions
