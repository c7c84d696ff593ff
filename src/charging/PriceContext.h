#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// What a price depends on besides the item: the hospital's pricing options and the patient's price
// classes. Read once per patient (forPatient) and handed to every pricing of that patient's lines,
// so the rules themselves ask the database nothing.
struct PriceContext {
    // Hospital options (from the session's settings).
    QString clientCode;
    bool socializePricing = false;  // room-class mark-up pricing
    bool markUpGroup = false;
    bool torvenaPricing = false;
    bool opdPrice = false;          // every out-patient at the out-patient price
    bool hmoPrices = false;         // inventory switch 104
    bool vaPrices = false;          // inventory switch 103
    bool vatExemptPrices = false;   // inventory switch 106
    double roomMarkup = 0;          // the patient's room-class mark-up, percent; 0 when none
    bool hmoMarkup = false;         // the hospital's HMO mark-up pricing of the cash assessment
    bool vatExemptInPrice = false;  // pharmacy switch 25: VAT-exempt items at the in-patient price

    // The cash assessment's header ticks.
    bool dialysisTicked = false;    // Dialysis Patient / Senior Citizen
    bool inPatientTicked = false;
    bool torvenaTicked = false;

    // The patient, keyed by the visit (admission or out-patient number).
    QString visitId;
    bool hmo = false;               // HMO class
    bool va = false;                // VA account
    bool torvena = false;           // on the Torvena list
    bool company = false;           // client FAYR: the patient has a charge company
    bool er = false;                // emergency-room patient
    bool outPriceAccount = false;   // the charged account takes out-patient prices
    QString accountClass;           // the out-patient's company class, "" when none

    // The session's hospital options, no patient.
    static PriceContext fromSession();
    // The session's options and the patient's classes; accountNum is the charged company account
    // ("" when none), roomMarkup the room class's percent.
    static PriceContext forPatient(const QString& visitId, const QString& accountNum = QString(), double roomMarkup = 0);
};

// The charged company account takes out-patient prices; an account not on file does not.
bool IsOutPriceAccount(const QString& accountNum);

// The prices of one item that the rules combine, all at the main pharmacy's location "20" except the
// selling prices, which are the dispensing location's. HMO, VA and Torvena prices are looked up only
// for a patient of that class.
struct ItemPrices {
    QString itemId;
    Currency spi, spo, averageCost, rateA, rateB;
    double markupIn = 0, markupOut = 0;  // percent
    Currency fixedCharge, mdrpPrice, hmoPrice, vaPrice, torvenaPrice;
    Currency fixedPrice;  // the item's fixed selling price (any location); 0 when none
    bool mdrp = false, vatExempt = false;

    static ItemPrices read(const QString& itemId, const QString& locationId, const PriceContext& context);
};

// The location whose special price lists (HMO, VA, Torvena) every window uses.
inline const QString kPriceListLocation = QStringLiteral("20");

}  // namespace rv
