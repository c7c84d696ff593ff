#pragma once
#include <QString>

namespace rv {

// The cash credit advice slip, shared by the advice window and the receipt's advice list.

// The slip's remarks: asked again and again until given for client TORVI, "" for every other client.
QString AskAdviceRemarks();
// Shows the slip of the advice in the report viewer when the billing database holds it for that receipt;
// otherwise says it was not saved. Answers whether the slip was shown.
bool ShowAdviceSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks);
// Prints the slip of an advice just saved, as the other saves print theirs: the report window under
// switch 16, then one copy unless printed there; without a printer one PDF named by the advice's number,
// told once. Says it was not saved when the billing database does not hold it.
bool PrintSavedAdviceSlip(const QString& orNumber, const QString& adviceNo, const QString& remarks);

}  // namespace rv
