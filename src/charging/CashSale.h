#pragma once
#include "charging/CashPricing.h"
#include "platform/AppError.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <optional>

namespace rv::cash {

// The hospital's cash-sale rates: the senior-citizen rate and the rate that enables "Other Discount".
struct CashSaleRates {
    Rate senior, employee;
};
CashSaleRates ReadCashSaleRates();

// A drug line posts in the drug pass (sequence "PH"), anything else in the other pass ("SC").
bool isDrugClass(const QString& classId);

// Transcribed prescription orders waiting to be sold for cash.
// The patients with lines not yet sold (Pharma_PatientTranscription: 0 hospital number, 1 admission
// number, 2 name, 3 room, 4 station, 5 station id, 6 "Y" when the bill is closed, 7 requested by,
// 8 address), by name when sorted, else in order of arrival.
db::Recordset PatientTranscriptions(bool sorted);
// One patient's lines not yet sold ("Generic Code", "Generic Name", Quantity, Dosage, Remarks, RequestNum).
db::Recordset TranscriptionLines(const QString& idNum, const QString& roomId);
// The patient's prescription orders text; none when the patient has no orders row.
std::optional<QString> PrescriptionOrders(const QString& idNum);

// A transcription line another workstation sold meanwhile: nothing of this sale was posted.
class TranscriptionLineSold : public Refusal {
public:
    using Refusal::Refusal;
    [[noreturn]] void raise() const override { throw *this; }
};
// Marks a transcription line sold on the receipt, in the sale's transaction; raises TranscriptionLineSold
// when the line is no longer waiting, so a line is never sold twice.
void MarkTranscriptionSold(const QString& idNum, const QString& requestNum, const QString& receipt);

}  // namespace rv::cash
