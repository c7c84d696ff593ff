/*
 * Tests the surcharge slip from its arithmetic to its revocation. It first checks the amount a
 * percentage takes from a price. Then one window session draws a slip number, saves the line to
 * tbCashAssessment, prints a PDF that only its owner may read and refuses a zero price. Last, a
 * list reprints the slip and revokes it once. The fixture opens the hospital before each test, and
 * printed() lists the PDFs in the print folder sorted by modification time.
 */
#include "PdfWorkstation.h"
#include "cash/frmSurcharge.h"
#include "charging/CashAdmin.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "printing/PdfPrinting.h"
#include "session/CurrentSession.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace rv;

namespace {

class Surcharge : public rvtest::PdfWorkstationTest<rvtest::SessionTest> {
protected:
    void SetUp() override {
        PdfWorkstationTest::SetUp();
        openHospital();
    }
    QStringList printed() { return QDir(PdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time); }
};

TEST_F(Surcharge, AmountIsThePercentageOfThePriceAndAPriceMustBeAboveZero) {
    // Each case is a price and a percentage typed as text, with the amount expected back; an empty
    // amount means no amount is returned. For example 12.35 at 5 % gives 0.6175, kept unrounded,
    // and "5." reads as 5 and gives 0.5.
    const struct {
        const char* price;
        const char* percent;
        const char* amount;  // "" refused
    } cases[] = {{"250", "15", "37.5"}, {"100", "100", "100"}, {"5.", "10", "0.5"}, {"12.35", "5", "0.6175"},
                 {"0", "10", ""},       {"", "10", ""},        {"abc", "10", ""}};
    for (const auto& c : cases) {
        const auto a = cashadmin::SurchargeAmount(QString::fromLatin1(c.price), QString::fromLatin1(c.percent));
        EXPECT_EQ(a ? a->toString() : QString(), QString::fromLatin1(c.amount)) << c.price;
    }
}

TEST_F(Surcharge, IssuedSlipIsNumberedSavedPrintedRevokedOnce) {
    // The counter is set to 124 so the slip drawn below is expected to be SU124.
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET assessmentnum = 124"));
    frmSurcharge w;
    w.Load();
    auto* price = w.findChild<QLineEdit*>(QStringLiteral("txtAmount"));
    auto* percent = w.findChild<QComboBox*>(QStringLiteral("cbPercent"));
    // The percentage box is expected to offer 20 choices, with 100 chosen when the window loads.
    EXPECT_EQ(percent->count(), 20);
    EXPECT_EQ(percent->currentText(), QStringLiteral("100"));
    w.cmdNew_Click();
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtChargeSlip"))->text(), QStringLiteral("NEW"));
    // A price typed with more decimals than a price keeps is saved as the box then shows it.
    price->setText(QStringLiteral("250.00004"));
    percent->setCurrentText(QStringLiteral("15"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtTotalAmount"))->text(), QStringLiteral("37.5"));
    QString shownAtSave;
    // Runs when the next dialog opens, records what the price box shows at that moment and closes
    // the dialog with 0.
    modals->next([&](QDialog&) {  // the slip number shown large
        shownAtSave = price->text();
        return 0;
    });
    w.cmdSave_Click();
    // The box showed four decimals at save, and the saved UnitPrice of 250 matches that shown
    // value rather than the typed 250.00004.
    EXPECT_EQ(shownAtSave, QStringLiteral("250.0000"));
    const db::Recordset line = conn().query(QStringLiteral("SELECT RefNum, UnitPrice, DiscountRate, Amount, UserID FROM BILLING..tbCashAssessment"));
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line.text(QStringLiteral("RefNum")), QStringLiteral("SU124"));
    EXPECT_EQ(line.number(QStringLiteral("Amount")), 37.5);
    EXPECT_EQ(line.number(QStringLiteral("UnitPrice")), 250);
    EXPECT_EQ(line.text(QStringLiteral("DiscountRate")), QStringLiteral("15"));
    EXPECT_EQ(line.text(QStringLiteral("UserID")), QStringLiteral("1001"));
    EXPECT_EQ(modals->shown().size(), 1);
    // On failure the messages shown and the folder path are printed to explain a missing PDF.
    ASSERT_EQ(printed().size(), 1) << messages->texts().join(QStringLiteral(" | ")).toStdString() << PdfFolder().toStdString();
    const QString slip = rvtest::pdfText(QDir(PdfFolder()).filePath(printed().first()));
    // The slip carries a patient's charge: the folder and the file are the owner's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(PdfFolder()).permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFileInfo(QDir(PdfFolder()).filePath(printed().first())).permissions() & others, QFile::Permissions());
    // The slip prints money with two decimals: the price 250 as 250.00 and the amount 37.5 as
    // 37.50.
    for (const char* text : {"SURCHARGE SLIP", "SU124", "250.00", "37.50", "TEST USER"}) EXPECT_TRUE(slip.contains(QString::fromLatin1(text))) << text;
    EXPECT_FALSE(slip.contains(QStringLiteral("Reprint")));

    // A zero price is refused and saves nothing.
    w.cmdNew_Click();
    price->setText(QStringLiteral("0"));
    messages->clear();
    w.cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Quantity must be greater than zero.")));
    // Still one row: the refused save added nothing to tbCashAssessment.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment")).toInt(), 1);

    // The list: reprint says so; revoke once; an empty list offers neither.
    frmSurchargeList list;
    list.Load();
    list.revokeOnly();
    EXPECT_EQ(list.grid()->TextMatrix(1, 2), QStringLiteral("SU124"));
    // Deleting the earlier PDFs leaves the reprint as the only file, so printed().first() is that
    // file.
    for (const QString& f : printed()) QFile::remove(QDir(PdfFolder()).filePath(f));
    list.cmdReprint_Click();
    ASSERT_EQ(printed().size(), 1);
    EXPECT_TRUE(rvtest::pdfText(QDir(PdfFolder()).filePath(printed().first())).contains(QStringLiteral("Reprint")));
    // Queues OK as the answer the revoke's confirmation will get.
    messages->answer(vbOK);
    list.cmdRevoke_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Surcharge revoked.")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT RecordStatus FROM BILLING..tbCashAssessment")).toString(), QStringLiteral("R"));
    EXPECT_FALSE(list.findChild<QPushButton*>(QStringLiteral("cmdRevoke"))->isEnabled());
    // After the revocation through the list, a second revocation of SU124 through cashadmin is
    // refused.
    EXPECT_FALSE(cashadmin::RevokeSurcharge(QStringLiteral("SU124"), currentSession()));
}

}  // namespace
