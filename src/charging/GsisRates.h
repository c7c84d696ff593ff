#pragma once
// The public insurer's member and dependent rates of the hospital (one client shows its GSIS number boxes).
namespace rv {
namespace db { class Connection; }

struct GsisRates {
    double dependent = 0, member = 0;  // percent; 0 when the hospital row or its value is missing
};

GsisRates LoadGSISRates(db::Connection& c);

}  // namespace rv
