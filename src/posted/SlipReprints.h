#pragma once
#include "entrykit/SlipPrinter.h"
#include <QString>

namespace rv {

// Reprints of posted documents: the document's print staging is rebuilt from its posted lines, under
// this workstation's own key, and the document is printed again through the slip printer.

// Which list the reprint comes from: it decides the patient look-up, the report file and the names.
enum class ReprintFrom { InPatient, OutPatient, Cash };

// What the reprint reads of the list window.
struct ReprintSource {
    QString idNum;        // the patient id of the list (the find box, trimmed)
    QString refNum;       // the selected line's reference, trimmed
    QString lineDate;     // the selected line's transaction date as the list shows it
    QString roomPrefix;   // the selected line's room prefix (printed before the room)
    QString doctor;       // the header's doctor
    QString station;      // the header's station ("id - name"), shown when the station id has no name
    QString age, sex;     // the header's age and first letter of the sex
    QString patientName;  // the header's name (cash slips)
    QString remarks;      // the reprint remarks (client TORVI)
};

// What a reprint did: the document had lines (found) and how it went out.
struct ReprintResult {
    bool found = false;
    SlipPrintResult output;
};

// How a reprint names an item that has a generic name: the in-patient charge slip puts the drug name
// first ("Drug (Desc) Generic"); the credit memos and the out-patient slips put the generic name first
// ("Generic Desc (Drug)"). Without a generic name both give "Drug Desc".
enum class ReprintNaming { DrugFirst, GenericFirst };
// The name of an item on a reprinted slip; an item no longer found keeps its item-master name, or its code.
QString ReprintItemName(const QString& itemId, ReprintNaming naming);

// The STATION value of a reprinted charge slip for a station id.
QString ReprintStationName(const QString& stationId, const QString& fallback);

// The charge slip of an issue (in-patient and out-patient lists).
ReprintResult ReprintChargeSlip(ReprintFrom from, const ReprintSource& src);
// The credit memo (option 1) or adjustment slip (any other option) of a credit.
ReprintResult ReprintCreditMemo(ReprintFrom from, const ReprintSource& src, int intOption);
// The assessment slip of a paid cash sale, printed once.
ReprintResult ReprintAssessSlip(const ReprintSource& src);

}  // namespace rv
