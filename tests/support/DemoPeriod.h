#pragma once
// The demo period, shared by the report tests and the report benchmark: the postings of the demo
// hospital run from 1 to 12 December 2026; one value for every parameter a catalogue report asks.
#include <QDate>
#include <QVariantMap>

inline QVariantMap demoRequest() {
    return {{"StartDate", "12/01/2026"}, {"EndDate", "12/12/2026"}, {"ReportDate", QDate(2026, 12, 12)},
            {"AdmNum", "2026000101"}, {"PatientName", "DELA PAZ, ROSARIO"}, {"HospNum", "H0001"},
            {"CreditMemo", " CM0120 "}, {"Chargeslip", "PKG0001"}, {"vlRefnum", "VR0001"}, {"Station", "01"},
            {"CommunicationType", 3}, {"CommunicationTitle", "All credit memos"}, {"IN_OR_OUT", 1},
            {"PatientType", "ALL"}, {"ItemClassificationID", "%"}, {"LocationID", "20"}, {"Status", "R"},
            {"RangeStart", "SI000001"}, {"RangeEnd", "SI000024"}, {"DocCode", "D001"}, {"isHM", "0"},
            {"TotalPosted", 100.5}, {"TotalReturned", 0.5}};
}
