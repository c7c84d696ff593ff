#pragma once
#include "charging/SessionContext.h"
#include "platform/Currency.h"
#include "platform/db/Recordset.h"
#include <QDate>
#include <QString>
#include <optional>

// The cash assessment's satellites that read and write the database: default rates, sales invoices,
// surcharges and discount cards. Every number goes through the counter service (Counters.h).
namespace rv::cashadmin {

// Default discount rates (one row). Empty when the table has no row; a Null column stays Null.
struct DefaultRates {
    QVariant cash, employee, senior, vat;
};
std::optional<DefaultRates> LoadDefaultRates();
// A typed rate: its leading number (12.5% gives 12.5); nothing when it is not a number from 0 to 100.
std::optional<double> ReadRate(const QString& typed);
// Stores the four rates (one row kept) and reloads the session's rates.
void SaveDefaultRates(double cash, double employee, double senior, double vat);

// Sales invoices: number, payee, amount, discount, date.
db::Recordset ListSalesInvoices(const QString& employeeCode);
db::Recordset SearchSalesInvoices(const QString& text);
// Items of an invoice: item id, description, quantity, amount, discount.
db::Recordset SalesInvoiceDetails(const QString& number);
enum class CancelResult { Cancelled, NotFound, AlreadyCancelled };
// Cancels exactly this invoice in one transaction: one reversing stock-card row per item (negative
// quantity and amount, exact quantity), then the cancelled mark. A cancelled invoice is refused.
CancelResult CancelSalesInvoice(const QString& number, const SessionContext& session);

// Surcharges.
// The items' price typed, read as every typed amount is; none unless above 0.
std::optional<Currency> SurchargePrice(const QString& itemsPrice);
// Items price x percentage / 100; nothing when the price is not a number above 0.
std::optional<Currency> SurchargeAmount(const QString& itemsPrice, const QString& percent);
// The whole per cent the list shows, read as every typed rate is.
int SurchargePercent(const QString& percent);
// Draws the SU number and saves the unpaid surcharge line in one transaction; answers the number.
QString SaveSurcharge(const Currency& itemsPrice, int percent, const Currency& amount, const SessionContext& session);
// Slips of a status ("" unpaid, "1" paid, "R" revoked) whose slip or receipt number matches the text.
db::Recordset SearchSurcharges(const QString& status, const QString& text);
// Revokes an unpaid surcharge slip; false when no unpaid slip has that number.
bool RevokeSurcharge(const QString& slip, const SessionContext& session);

// Discount cards.
struct Card {
    QString number, lastName, firstName, middleName, typeId, typeName;
    QDate expiry;
};
std::optional<Card> LoadCard(const QString& number);
void SaveCard(const Card& card);
// "LAST, FIRST MIDDLE", without a trailing blank when there is no middle name.
QString CardHolder(const Card& card);

}  // namespace rv::cashadmin
