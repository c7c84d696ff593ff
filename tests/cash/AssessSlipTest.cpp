#include "PdfWorkstation.h"
#include "cash/AssessSlip.h"
#include "charging/CashAssessment.h"
#include "common/mdlMain.h"
#include <QRegularExpression>

using namespace rv;
using namespace rv::cash;

namespace {

using AssessSlipPrinting = rvtest::PdfWorkstationTest<rvtest::SessionTest>;

AssessmentLine line(const QString& item, const QString& name, const char* qty, const char* amount, double unit, double discount,
                    double vat, bool vatExempt) {
    AssessmentLine l;
    l.itemId = item;
    l.description = item + QStringLiteral(" - ") + name;
    l.quantityText = QString::fromLatin1(qty);
    l.quantity = l.quantityText.toDouble();
    l.amount = Amount::fromText(QString::fromLatin1(amount));
    l.unitPrice = Currency::fromDouble(unit);
    l.discount = Currency::fromDouble(discount);
    l.vat = Currency::fromDouble(vat);
    l.vatExempt = vatExempt;
    l.info = {QStringLiteral("CF-SENIOR CITIZENS DISCOUNT"), QStringLiteral("CF"), Currency::fromDouble(20)};
    l.netAmount = l.amount.toCurrency();
    return l;
}

// A walk-in senior's slip foots: each line's unit price times its quantity is its amount before the VAT and
// the discount come off; the amounts less the discount and the VAT removed are the total.
TEST_F(AssessSlipPrinting, TheSavedSeniorSlipReadsBackLinesVatDiscountAndTotal) {
    openHospital();
    AssessmentHeader h;
    h.name = QStringLiteral("SANTOS, LOLITA");
    h.idNum = QStringLiteral("ASSESS");
    h.hospNum = QStringLiteral("CASH");
    AssessmentSave how;
    how.stage = true;
    how.postingUser = how.encoder = mdlMain.gEmployeeCode;
    // 56.00 x 2 with VAT: 100.00 taxable, 20.00 off; a VAT-exempt 30.00 x 1: 6.00 off.
    const AssessmentSaved s = SaveAssessment(
        h,
        {line(QStringLiteral("A1"), QStringLiteral("PARACETAMOL 500MG TAB"), "2", "80", 50, 20, 12, false),
         line(QStringLiteral("B2"), QStringLiteral("INSULIN 100IU VIAL"), "1", "24", 30, 6, 0, true)},
        how);
    AssessSlipArgs a;
    a.refNum = s.number;
    a.name = h.name;
    a.seniorMarker = QStringLiteral("CF");
    a.doctor = QStringLiteral("DR. REYES");
    a.discountName = QStringLiteral("Senior Citizen");
    const SlipPrintResult r = PrintAssessSlip(a);
    EXPECT_EQ(r.copies, 1);
    const QString text = rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + s.number));
    EXPECT_TRUE(text.contains(s.number)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SANTOS, LOLITA")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("PARACETAMOL 500MG TAB\\s+2\\s+56.00\\s+20.00\\s+112.00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("INSULIN 100IU VIAL\\s+1\\s+30.00\\s+6.00\\s+30.00"))));
    // A walk-in is "CASH" on the slip.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("ID No.:\\s+CASH")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Less: Senior Citizen\\s+26.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("VAT removed\\s+12.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("TOTAL\\s+104.00"))));
    // No senior ID typed: no empty "SC #:" line.
    EXPECT_FALSE(text.contains(QStringLiteral("SC #"))) << text.toStdString();
}

}  // namespace
