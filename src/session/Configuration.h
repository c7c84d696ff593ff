#pragma once

namespace rv {

// Copy the hospital's configuration into the session state at start-up.
bool LoadHospitalInfo();     // false when PATIENT_DATA..tbHospitalInfo has no row
void LoadDiscountRates();
void LoadHospitalOptions();  // an error shows its description and ends the program

}  // namespace rv
