#pragma once
#include <QString>

namespace rv {

class FlexGrid;

// Regulated drugs are saved only for a doctor with a valid S2 licence. Every item line of the grid
// (rows 1 on) is looked at; empty lines are skipped rather than ending the check, so a regulated drug
// below an empty line is still caught. The doctor is looked up once, at the first regulated drug.
bool ValidateS2License(const QString& doctorId, const FlexGrid& grid, int itemColumn);
bool IsRegulatedDrug(const QString& itemId);
bool HasValidS2Number(const QString& doctorId);

}  // namespace rv
