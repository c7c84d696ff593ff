// The return windows on the demo hospital: the patient look-up, the lines chosen from what the patient
// was issued, the quantity rules of the grid, and one road each from the look-up to the posted rows and
// the printed slip.
#include "ChargeWindowFixture.h"
#include "PdfFolderFault.h"
#include "RealKeys.h"
#include "printing/PdfPrinting.h"
#include "charging/DocumentPoster.h"
#include "components/libAdmissionList.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libPatient.h"
#include "platform/Geometry.h"
#include "returns/frmReturn.h"
#include "session/CurrentSession.h"
#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace rv;
using rvtest::pdfPath;
using rvtest::pdfText;

namespace {

const QString kPatient = QStringLiteral("2026000101");

class ReturnWindow : public ChargeWindowTest {
protected:
    void SetUp() override {
        ChargeWindowTest::SetUp();
        open();
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gPatient = component<libPatient::Patient>();
        mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
        mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
        mdlMain.gOPDList = component<libOPDList::OPDList>();
        mdlMain.gLocationID = QStringLiteral("20");
    }
    // A charge of `qty` units to the patient, as a charge window posts it.
    QString charge(const QString& id, const char* item, double qty, double unit, const char* room = "201") {
        PostingLine l;
        l.card.HospNum = QStringLiteral("H0001");
        l.card.IdNum = id;
        l.card.ItemID = QString::fromLatin1(item);
        l.card.Quantity = qty;
        l.card.Amount = Currency::fromDouble(qty * unit);
        l.card.LocationID = QStringLiteral("20");
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.card.RoomID = QString::fromLatin1(room);
        PostingDocument d;
        d.session = currentSession();
        d.seriesKey = id;
        d.lines = {l};
        return DocumentPoster(PostingPolicy{PostingPolicy::Series::ChargeSlip, {}, {PostingPolicy::Step::StockCard}, {}}).post(d).number;
    }
    template <class W>
    std::unique_ptr<W> window(qint16 mode) {
        auto w = std::make_unique<W>();
        w->ReturnOrAdjustment = mode;
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void lookUp(frmReturn& w, const QString& id) {
        box(w, "txtFind")->setText(id);
        w.cmdFind_Click();
    }
    bool type(frmReturn& w, int row, int col, const QString& text) { return typeIntoCell(w, row, col, text); }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
};

}  // namespace

// Two units of a charged medicine come back: the line proposes the five issued, the pharmacist takes two,
// Print & Save posts one credit memo that restores the stock, and the memo is printed from it.
TEST_F(ReturnWindow, InPatientReturnFromLookUpToPrintedCreditMemo) {
    const QString slip = charge(kPatient, "10002", 5, 12.75);
    const double before = onHand("10002");
    auto w = window<frmReturn>(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Post Returned Medicines ( IN-PATIENT )"));
    lookUp(*w, kPatient);
    ASSERT_TRUE(w->grid()->isEnabled()) << messages->texts().join(u'|').toStdString();
    EXPECT_FALSE(w->patInfo(5).trimmed().isEmpty());
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    EXPECT_EQ(w->cell(1, frmReturn::colSlip), slip);
    EXPECT_EQ(w->cell(1, frmReturn::colQty), QStringLiteral("5"));
    EXPECT_EQ(w->cell(1, frmReturn::colAmount), QStringLiteral("63.75"));
    ASSERT_TRUE(type(*w, 1, frmReturn::colQty, QStringLiteral("2")));
    EXPECT_EQ(w->cell(1, frmReturn::colAmount), QStringLiteral("25.50"));
    EXPECT_EQ(w->patInfo(6), QStringLiteral(" 25.50"));
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("PATIENT'S REQUEST"));
    w->cmdPrintSave_Click();
    const QString memo = w->lastDocument();
    ASSERT_FALSE(memo.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(onHand("10002"), before + 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ? AND IdNum = ? AND RefNum = ? AND Quantity = 2 "
                                   "AND Remarks = 'PATIENT''S REQUEST'"),
                    {memo, kPatient, slip}),
              1);
    // A line charged to no account credits none: the reports then take the patient's own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ? AND AcctNum IS NULL"), {memo}), 1);
    // The remarks are on every print line of the memo, and the memo prints them in a column of their own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCMPrint WHERE RefNum = ? AND Remarks = 'PATIENT''S REQUEST'"), {memo}), 1);
    const QStringList printed = pdfText(pdfPath(QStringLiteral("CreditMemo_") + memo)).split(u'\n');
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("CREDIT MEMO")));
    bool heading = false, line = false;
    for (const QString& l : printed) {
        heading = heading || (l.contains(QStringLiteral("Charge Slip")) && l.contains(QStringLiteral("Remarks")));
        line = line || (l.contains(slip) && l.contains(QStringLiteral("PATIENT'S REQUEST")));
    }
    EXPECT_TRUE(heading) << printed.join(u'\n').toStdString();
    EXPECT_TRUE(line) << printed.join(u'\n').toStdString();
    // The window is empty again, its remarks too, and the same two units cannot come back twice.
    EXPECT_FALSE(w->grid()->isEnabled());
    EXPECT_TRUE(box(*w, "txtFind")->text().isEmpty());
    EXPECT_TRUE(w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->toPlainText().isEmpty());
    lookUp(*w, kPatient);
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    EXPECT_EQ(w->cell(1, frmReturn::colQty), QStringLiteral("3"));
}

// The credit memo is saved and its PDF cannot be written (a full disk under the PDF folder, a folder that
// cannot be written): the memo and its stock stay, once, and one message says so, why, and where the memo is
// printed again; no file is left and nothing ends the program.
TEST_F(ReturnWindow, ACreditMemoWhosePdfCannotBeWrittenStaysSavedAndSaysWhereToPrintItAgain) {
    const QString folder = QDir::toNativeSeparators(PdfFolder());
    const std::pair<rvtest::PdfFolderFault::Kind, QString> faults[] = {
        {rvtest::PdfFolderFault::FullDisk, QStringLiteral("the disk that holds the folder %1 is full").arg(folder)},
        {rvtest::PdfFolderFault::ReadOnly, QStringLiteral("the folder %1 cannot be written").arg(folder)},
    };
    charge(kPatient, "10002", 2, 12.75);  // one unit comes back under each fault
    for (const auto& [kind, cause] : faults) {
        SCOPED_TRACE(cause.toStdString());
        const double before = onHand("10002");
        auto w = window<frmReturn>(1);
        lookUp(*w, kPatient);
        ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002"))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(*w, 1, frmReturn::colQty, QStringLiteral("1")));
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("WRONG ITEM"));
        rvtest::PdfFolderFault fault(PdfFolder(), kind);
        if (!fault.possible()) GTEST_SKIP() << fault.why.toStdString();
        messages->clear();
        w->cmdPrintSave_Click();
        const QString memo = w->lastDocument();
        ASSERT_FALSE(memo.isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {memo}), 1);
        EXPECT_EQ(onHand("10002"), before + 1);
        EXPECT_EQ(endRequests, 0);
        for (const MsgBoxCall& b : messages->boxes()) EXPECT_NE(b.title, QStringLiteral("Application Error")) << b.text.toStdString();
        EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Credit memo %1 was saved, but its PDF was not written: %2. To print it "
                                                                "again, use Others > List of Medicines Posted > In-Patient.")
                                                     .arg(memo, cause)});
        EXPECT_EQ(fault.leftovers(), QStringList());
    }
}

// The quantity a line takes: never above what may still come back, never zero, never a fraction; a
// refused quantity leaves the line as it was.
TEST_F(ReturnWindow, QuantityRefusalsKeepTheLine) {
    charge(kPatient, "10002", 5, 12.75);
    auto w = window<frmReturn>(2);
    lookUp(*w, kPatient);
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    struct Case {
        const char* typed;
        const char* message;  // nullptr: accepted
        const char* qty;
    };
    const Case cases[] = {
        {"6", "Quantity returned is greater than quantity issued.", "5"},
        {"0", "Quantity is invalid.", "5"},
        {"", "Quantity is invalid.", "5"},
        {"2.5", "Invalid quantity because of the decimal.", "5"},
        // Only a plain number: these read as 1 but are not what the cell shows.
        {"1,000", "Quantity is invalid.", "5"},
        {"1 OR 1=1", "Quantity is invalid.", "5"},
        {"1\u200F0", "Quantity is invalid.", "5"},  // a right-to-left mark inside
        {"1\u0661", "Quantity is invalid.", "5"},  // an Arabic-Indic digit
        {"007", "Quantity returned is greater than quantity issued.", "5"},
        {"004", nullptr, "4"},
        {"5", nullptr, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf8(c.typed).toStdString());
        messages->clear();
        const bool accepted = type(*w, 1, frmReturn::colQty, QString::fromUtf8(c.typed));
        EXPECT_EQ(accepted, c.message == nullptr);
        if (c.message) {
            EXPECT_TRUE(messages->shown(QString::fromLatin1(c.message))) << messages->texts().join(u'|').toStdString();
        }
        EXPECT_EQ(w->cell(1, frmReturn::colQty), QString::fromLatin1(c.qty));
    }
    // An item never issued to the patient, and the same slip and item on a second line, are refused.
    messages->clear();
    EXPECT_FALSE(type(*w, 2, frmReturn::colCode, QStringLiteral("99999")));
    EXPECT_TRUE(messages->shown(QStringLiteral("That medicine was not posted to the patient.")));
    EXPECT_FALSE(type(*w, 2, frmReturn::colCode, QStringLiteral("10002")));
    EXPECT_TRUE(messages->shown(QStringLiteral("Item already on the list")));
    EXPECT_TRUE(w->BlankRow(2));
}

// A refused look-up leaves nothing of the patient shown before: no header, no document number, no
// lines that a save could post under the refused number.
TEST_F(ReturnWindow, ARefusedLookUpClearsThePreviousPatient) {
    charge(kPatient, "10002", 5, 12.75);
    auto w = window<frmReturn>(1);
    lookUp(*w, kPatient);
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    ASSERT_TRUE(w->canSave());
    messages->clear();
    lookUp(*w, QStringLiteral("9999999999"));
    EXPECT_TRUE(messages->shown(QStringLiteral("Patient number not found!")));
    EXPECT_TRUE(w->patInfo(0).trimmed().isEmpty());
    EXPECT_TRUE(w->patInfo(5).trimmed().isEmpty());
    EXPECT_TRUE(w->BlankRow(1));
    EXPECT_FALSE(w->canSave());
    EXPECT_FALSE(w->grid()->isEnabled());
}

// An adjustment on the out-patient twin corrects the charge without moving stock; a save that its checks
// refuse posts and prints nothing.
TEST_F(ReturnWindow, OutPatientAdjustmentAndARefusedSavePrintsNothing) {
    const QString visit = QStringLiteral("500003B");
    const QString slip = charge(visit, "10002", 4, 10, "OPD");
    const double before = onHand("10002");
    auto w = window<frmReturnOP>(2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Adjust Posted Medicines ( OUT-PATIENT )"));
    lookUp(*w, visit);
    ASSERT_TRUE(w->grid()->isEnabled()) << messages->texts().join(u'|').toStdString();
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    ASSERT_TRUE(type(*w, 1, frmReturn::colQty, QStringLiteral("1")));
    box(*w, "txtDocCode")->setText(QStringLiteral("D001"));
    messages->clear();
    w->cmdPrintSave_Click();  // no remarks
    EXPECT_TRUE(messages->shown(QStringLiteral("Please enter reason/remarks for returning the Medicine(s).")));
    EXPECT_TRUE(w->lastDocument().isEmpty());
    EXPECT_TRUE(w->canSave());
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("WRONG QUANTITY"));
    w->cmdPrintSave_Click();
    const QString adj = w->lastDocument();
    ASSERT_FALSE(adj.isEmpty()) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(onHand("10002"), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ? AND IdNum = ? AND RefNum = ? AND RoomID = 'OPD'"),
                    {adj, visit, slip}),
              1);
    const QString printed = pdfText(pdfPath(QStringLiteral("AdjustmentSlip_") + adj));
    EXPECT_TRUE(printed.contains(QStringLiteral("10.00")));
    // The out-patient slips have no room line.
    EXPECT_FALSE(printed.contains(QStringLiteral("Room")));
}

// The same slip and item chosen on a second line: the in-patient window empties the line with its own words,
// the out-patient twin names the line that holds it and keeps the code in the cell; neither box has an icon.
TEST_F(ReturnWindow, ARepeatedSlipAndItemIsReportedInEachWindowsWords) {
    struct Case {
        bool outPatient;
        const char* id;
        const char* message;
        const char* codeLeft;
    };
    const Case cases[] = {
        {false, "2026000101", "Item already on the list", ""},
        {true, "500003B", "Drug code is already in line 1.", "10002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        charge(QString::fromLatin1(c.id), "10002", 5, 12.75, c.outPatient ? "OPD" : "201");
        std::unique_ptr<frmReturn> w;
        if (c.outPatient) w = window<frmReturnOP>(1);
        else w = window<frmReturn>(1);
        lookUp(*w, QString::fromLatin1(c.id));
        ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
        messages->clear();
        EXPECT_FALSE(type(*w, 2, frmReturn::colCode, QStringLiteral("10002")));
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages->boxes()[0].icon(), 0);
        EXPECT_EQ(w->cell(2, frmReturn::colCode), QString::fromLatin1(c.codeLeft));
        EXPECT_TRUE(w->cell(2, frmReturn::colSlip).isEmpty());
        EXPECT_TRUE(w->cell(2, frmReturn::colQty).isEmpty());
    }
}

// A hospital that shows brand names gives the column its width and grows the window by it: 3000 twips in the
// in-patient window, 2000 in the out-patient one; without the flag the column is hidden.
TEST_F(ReturnWindow, TheBrandNameColumnTakesItsWidthWhereBrandNamesAreShown) {
    auto plainIn = window<frmReturn>(1);
    auto plainOut = window<frmReturnOP>(1);
    EXPECT_EQ(plainIn->grid()->ColWidth(frmReturn::colBrand), 0);
    EXPECT_EQ(plainOut->grid()->ColWidth(frmReturn::colBrand), 0);
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1"));
    mdlMain.gPharmaSwitches->Load(conn());
    ASSERT_TRUE(mdlMain.gPharmaSwitches->IsBrantleHospital());
    auto brandIn = window<frmReturn>(1);
    auto brandOut = window<frmReturnOP>(1);
    EXPECT_EQ(brandIn->grid()->columnWidth(frmReturn::colBrand), twipsToPixels(3000));
    EXPECT_EQ(brandOut->grid()->columnWidth(frmReturn::colBrand), twipsToPixels(2000));
    // Grown by the column as far as the screen allows (never below the window's least width).
    const int screen = brandIn->screen()->availableGeometry().width();
    auto grown = [screen](QWidget& w, int plain, int twips) {
        const int least = std::max(w.minimumSize().width(), w.minimumSizeHint().width());
        return std::max(least, std::min(plain + twipsToPixels(twips), screen));
    };
    EXPECT_EQ(brandIn->width(), grown(*brandIn, plainIn->width(), 3000));
    EXPECT_EQ(brandOut->width(), grown(*brandOut, plainOut->width(), 2000));
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 0"));
    mdlMain.gPharmaSwitches->Load(conn());
}

// Placed for its width before it grows by the brand-name column (as a window opened over the console is),
// the in-patient window still opens whole on the screen: its right edge and its Exit button in sight. On
// a screen narrower than the window's least width it opens from the screen's left edge.
TEST_F(ReturnWindow, AWindowGrownForBrandNamesOpensWholeOnTheScreen) {
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1"));
    mdlMain.gPharmaSwitches->Load(conn());
    auto w = std::make_unique<frmReturn>();
    w->ReturnOrAdjustment = 1;
    w->Form_Load();
    const QRect screen = w->screen()->availableGeometry();
    w->adjustSize();
    w->move(std::max(screen.left(), screen.right() + 1 - w->width()), screen.top());
    w->show();
    QCoreApplication::processEvents();
    const QRect at = w->frameGeometry();
    const int least = std::max(w->minimumSize().width(), w->minimumSizeHint().width());
    EXPECT_GE(at.left(), screen.left()) << at.left() << " wide " << at.width() << " on " << screen.width();
    if (least <= screen.width()) {
        EXPECT_LE(at.right(), screen.right()) << at.left() << " wide " << at.width() << " on " << screen.width();
        QWidget* exit = w->findChild<QWidget*>(QStringLiteral("cmdClose"));
        ASSERT_TRUE(exit);
        const QRect button(exit->mapToGlobal(QPoint(0, 0)), exit->size());
        EXPECT_TRUE(screen.contains(button)) << button.left() << "," << button.top() << " " << button.width();
    } else {
        EXPECT_EQ(at.left(), screen.left());
    }
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 0"));
    mdlMain.gPharmaSwitches->Load(conn());
}

// The grid's columns in each window: the charge slip first, no line-number column, the hidden Remarks and
// price columns, and the widths each window gives.
TEST_F(ReturnWindow, TheGridStartsWithTheChargeSlipAndKeepsItsHiddenColumns) {
    struct Case {
        bool outPatient;
        std::vector<const char*> heads;
        std::vector<int> twips;
    };
    const Case cases[] = {
        {false,
         {"Charge Slip", "Code", "Product Description", "Brand Name", "Qty. Issued", "Quantity", "Stock", "Amount", "Remarks", "Orig. Amount", "",
          "", "", "Orig Amount"},
         {1728, 1056, 4320, 0, 1728, 1728, 1728, 1728, 0, 0, 0, 0, 0, 1452}},
        {true,
         {"Charge Slip", "Code", "Product Description", "Brand Name", "Qty. Issued", "Quantity", "Stock", "Amount", "Remarks", "Orig Amount", "",
          "", "", "Orig Amount"},
         {1272, 1032, 3180, 0, 1272, 1272, 1272, 1272, 0, 0, 0, 0, 0, 1428}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outPatient ? "out-patient" : "in-patient");
        std::unique_ptr<frmReturn> w;
        if (c.outPatient) w = window<frmReturnOP>(1);
        else w = window<frmReturn>(1);
        const FlexGrid& g = *w->grid();
        ASSERT_EQ(g.Cols(), 14);
        for (int col = 0; col < 14; ++col) {
            EXPECT_EQ(g.TextMatrix(0, col).trimmed(), QString::fromLatin1(c.heads[static_cast<size_t>(col)])) << col;
            // The grid widens a column that its heading would not fit (the narrower out-patient slip column).
            const int twips = c.twips[static_cast<size_t>(col)];
            EXPECT_EQ(g.isColumnHidden(col), twips == 0) << col;
            if (twips > 0) {
                EXPECT_EQ(g.columnWidth(col), std::max(twipsToPixels(twips), g.minColumnWidth(col))) << col;
            }
        }
        for (int r = 1; r < g.Rows(); ++r) EXPECT_TRUE(g.TextMatrix(r, 0).isEmpty()) << r;
    }
}

// A line starts from its charge slip: "..." in the Charge Slip column lists the patient's slips, the chosen
// slip fills the cell, and the item is then chosen among that slip's lines only.
TEST_F(ReturnWindow, ALineIsChosenFromItsChargeSlipFirst) {
    const QString first = charge(kPatient, "10002", 5, 12.75);
    const QString second = charge(kPatient, "10002", 3, 12.75);
    auto w = window<frmReturn>(1);
    lookUp(*w, kPatient);
    ASSERT_TRUE(w->grid()->isEnabled());
    const QByteArray firstText = first.toLatin1(), secondText = second.toLatin1();  // alive until the pickers answer
    pickItem(secondText.constData());
    ASSERT_TRUE(type(*w, 1, frmReturn::colSlip, QString()));
    EXPECT_EQ(w->cell(1, frmReturn::colSlip), second);
    EXPECT_EQ(w->grid()->Col(), frmReturn::colCode);
    EXPECT_TRUE(w->BlankRow(1));  // a slip alone is no line yet
    ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
    EXPECT_EQ(w->cell(1, frmReturn::colSlip), second);
    EXPECT_EQ(w->cell(1, frmReturn::colIssued), QStringLiteral("3"));
    // Choosing another slip drops the item chosen before; a cancelled picker leaves the line empty.
    pickItem(firstText.constData());
    ASSERT_TRUE(type(*w, 1, frmReturn::colSlip, QString()));
    EXPECT_EQ(w->cell(1, frmReturn::colSlip), first);
    EXPECT_TRUE(w->cell(1, frmReturn::colCode).isEmpty());
    modals->next([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(type(*w, 1, frmReturn::colSlip, QString()));
    EXPECT_TRUE(w->cell(1, frmReturn::colSlip).isEmpty());
}

// A line with its slip and item but no quantity and no amount: the in-patient Save asks for it to be
// corrected; Print & Save and the out-patient window refuse it as a zero value first. Nothing is posted.
TEST_F(ReturnWindow, ALineWithoutQuantityOrAmountIsRefusedInEachWindowsWords) {
    struct Case {
        bool outPatient;
        int mode;  // 0 Save, 1 Print & Save
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {false, 0, "Pls. correct the invalid row.", "Message"},
        {false, 1, "Please check the quantity or amount of the entered items. Some entries have zero value!", "WARNING"},
        {true, 0, "Please check the quantity or amount of the entered items. Some entries have zero value!", "WARNING"},
    };
    const QString inSlip = charge(kPatient, "10002", 5, 12.75), outSlip = charge(QStringLiteral("500003B"), "10002", 5, 12.75, "OPD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString id = c.outPatient ? QStringLiteral("500003B") : kPatient;
        const QString slip = c.outPatient ? outSlip : inSlip;
        std::unique_ptr<frmReturn> w;
        if (c.outPatient) w = window<frmReturnOP>(1);
        else w = window<frmReturn>(1);
        lookUp(*w, id);
        ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
        ASSERT_TRUE(type(*w, 1, frmReturn::colQty, QStringLiteral("1")));
        ChargeLine empty;
        empty.chargeSlip = slip;
        empty.itemId = QStringLiteral("10001");
        empty.description = QStringLiteral("ISSUED NONE");
        w->entry().setLine(2, empty);
        box(*w, "txtDocCode")->setText(QStringLiteral("D001"));
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("RETURNED"));
        messages->clear();
        if (c.mode == 1) w->cmdPrintSave_Click();
        else w->cmdSave_Click();
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(messages->boxes()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages->boxes()[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(w->lastDocument().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND CreditMemoNum IS NOT NULL AND CreditMemoNum <> ''"),
                        {id}),
                  0);
    }
}

// A save the database refuses, or one the employee's rights refuse, is told in words: the document and
// what failed, never the database's text nor an application error; nothing is written, the line stays,
// and the next save posts it.
TEST_F(ReturnWindow, AFailedSaveIsToldInWordsAndKeepsTheLine) {
    struct Case {
        const char* name;
        qint16 mode;
        const char* told;  // the box's text begins so
        const char* title;
    };
    const Case cases[] = {
        {"the database refuses the return", 1, "The credit memo of ", "Message"},
        {"the database refuses the adjustment", 2, "The adjustment slip of ", "Message"},
        {"the employee may not post returns", 1, "You are not allowed to post returned medicines.", ""},
    };
    charge(kPatient, "10002", 5, 12.75);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool rights = c.title[0] == '\0';
        const double before = onHand("10002");
        auto w = window<frmReturn>(c.mode);
        lookUp(*w, kPatient);
        ASSERT_TRUE(type(*w, 1, frmReturn::colCode, QStringLiteral("10002")));
        ASSERT_TRUE(type(*w, 1, frmReturn::colQty, QStringLiteral("1")));
        w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("RETURNED"));
        const QString memos = QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND CreditMemoNum IS NOT NULL AND CreditMemoNum <> ''");
        const int written = count(memos, {kPatient});
        if (rights) conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canReturned = 0"));
        else rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"));
        messages->clear();
        w->cmdSave_Click();
        if (rights) conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canReturned = 1"));
        else rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
        ASSERT_EQ(messages->boxes().size(), 1u) << messages->texts().join(u'|').toStdString();
        const MsgBoxCall told = messages->boxes()[0];
        EXPECT_TRUE(told.text.startsWith(QString::fromLatin1(c.told))) << told.text.toStdString();
        EXPECT_NE(told.title, QStringLiteral("Application Error"));
        EXPECT_FALSE(told.text.contains(QStringLiteral("disk full"))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("prjRivanta"))) << told.text.toStdString();
        if (!rights) {
            EXPECT_TRUE(told.text.endsWith(QStringLiteral(" could not be saved: the database did not accept it. Nothing was saved; the lines "
                                                          "are kept, so you can save again. If it keeps failing, call IT.")))
                << told.text.toStdString();
            EXPECT_EQ(told.title, QStringLiteral("Message"));
        }
        EXPECT_EQ(endRequests, 0);
        EXPECT_TRUE(w->lastDocument().isEmpty());
        EXPECT_EQ(count(memos, {kPatient}), written);
        EXPECT_EQ(onHand("10002"), before);
        EXPECT_EQ(w->cell(1, frmReturn::colCode), QStringLiteral("10002"));
        // Saved on the next try.
        messages->clear();
        w->cmdSave_Click();
        EXPECT_FALSE(w->lastDocument().isEmpty()) << messages->texts().join(u'|').toStdString();
    }
}

// The look-up boxes show their longest value whole, also in a window squeezed to its smallest: the number
// with the blank a look-up writes before it, and a doctor's code.
TEST_F(ReturnWindow, TheLookUpBoxesShowTheirLongestValueWhole) {
    for (const bool outPatient : {true, false}) {
        SCOPED_TRACE(outPatient ? "out-patient" : "in-patient");
        std::unique_ptr<frmReturn> w;
        if (outPatient) w = window<frmReturnOP>(1);
        else w = window<frmReturn>(1);
        const std::pair<const char*, QString> boxes[] = {
            {"txtFind", outPatient ? QStringLiteral(" 999999X") : QStringLiteral(" 2026000101")},
            {"txtDocCode", QStringLiteral(" DR-99999")},
        };
        for (const QSize size : {w->size(), w->minimumSizeHint()}) {
            w->resize(size);
            QApplication::processEvents();
            for (const auto& [name, longest] : boxes) {
                QLineEdit* b = box(*w, name);
                ASSERT_NE(b, nullptr) << name;
                const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
                const QMargins m = b->textMargins();
                const int room = b->width() - 2 * frame - 2 * 2 - m.left() - m.right();
                EXPECT_GE(room, b->fontMetrics().horizontalAdvance(longest)) << name << " is " << b->width() << " wide";
            }
        }
    }
}

// The pharmacist's road with keys and the mouse, in each return window: the number typed and Enter, the
// first code typed into the cell that takes the focus and Enter, then a quantity typed and Print & Save
// clicked without Enter, or after a click in the remarks first. The in-patient windows propose the whole
// returnable quantity, the out-patient ones leave the cell empty until one is committed. What is posted is
// what the cell showed at the click; a quantity the checks refuse is refused in the window's words at the
// save, with nothing written; an out-patient line left without a quantity cannot be saved.
namespace {

enum class Road { SaveAtOnce, SaveKey, ClickRemarksFirst, OverIssued };
struct TypingCase {
    const char* name;
    bool outPatient;
    qint16 mode;  // 1 return, 2 correction
    Road road;
    int posted;           // the units posted (0: nothing)
    const char* refusal;  // the words of a refusal
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class ReturnWindowTyping : public ReturnWindow, public ::testing::WithParamInterface<TypingCase> {};

const TypingCase kTyping[] = {
    {"InPatientReturn", false, 1, Road::SaveAtOnce, 1, ""},
    {"InPatientCorrection", false, 2, Road::SaveAtOnce, 1, ""},
    {"InPatientPrintAndSaveKey", false, 1, Road::SaveKey, 1, ""},
    {"OutPatientReturn", true, 1, Road::SaveAtOnce, 1, ""},
    {"OutPatientCorrection", true, 2, Road::SaveAtOnce, 1, ""},
    {"InPatientRemarksFirst", false, 1, Road::ClickRemarksFirst, 2, ""},
    {"OutPatientRemarksFirst", true, 1, Road::ClickRemarksFirst, 0, ""},
    {"InPatientOverIssued", false, 1, Road::OverIssued, 0, "Quantity returned is greater than quantity issued."},
    {"OutPatientCorrectionOverIssued", true, 2, Road::OverIssued, 0, "Quantity returned is greater than quantity issued."},
};

}  // namespace

TEST_P(ReturnWindowTyping, AQuantityTypedWithoutEnterIsPostedAsShownOrRefused) {
    const TypingCase& c = GetParam();
    const QString id = c.outPatient ? QStringLiteral("500003B") : kPatient;
    charge(id, "10002", 2, 12.75, c.outPatient ? "OPD" : "201");
    std::unique_ptr<frmReturn> w;
    if (c.outPatient) w = window<frmReturnOP>(c.mode);
    else w = window<frmReturn>(c.mode);
    ASSERT_TRUE(rvtest::activate(*w));
    box(*w, "txtFind")->setFocus();
    rvtest::typeKeys(*w, id);
    rvtest::pressKey(*w, Qt::Key_Return);
    ASSERT_TRUE(w->grid()->isEnabled()) << messages->texts().join(u'|').toStdString();
    // The first code after the look-up goes into the code cell.
    rvtest::typeKeys(*w, QStringLiteral("10002"));
    rvtest::pressKey(*w, Qt::Key_Return);
    ASSERT_EQ(w->entry().line(1).itemId, QStringLiteral("10002")) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(w->cell(1, frmReturn::colQty), c.outPatient ? QString() : QStringLiteral("2"));
    box(*w, "txtDocCode")->setText(QStringLiteral("D001"));
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("NOT USED"));
    rvtest::clickCell(*w->grid(), 1, frmReturn::colQty);
    ASSERT_TRUE(w->entry().editor().isOpen());
    rvtest::typeKeys(*w, c.road == Road::OverIssued ? QStringLiteral("3") : QStringLiteral("1"));
    if (c.road == Road::ClickRemarksFirst) {
        rvtest::clickOn(w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->viewport());
        // The cell is put back at once: the screen shows what a save would post.
        EXPECT_FALSE(w->entry().editor().isOpen());
        EXPECT_EQ(w->cell(1, frmReturn::colQty), c.outPatient ? QString() : QStringLiteral("2"));
    }
    const QString credits = QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = ? AND COALESCE(CreditMemoNum, '') <> ''");
    auto* printSave = w->findChild<QPushButton*>(QStringLiteral("cmdPrintSave"));
    // An out-patient line with no quantity typed or committed has nothing to save.
    EXPECT_EQ(printSave->isEnabled(), c.posted > 0 || *c.refusal);
    messages->clear();
    if (c.road == Road::SaveKey) {
        // "&Print && Save": the key clicks the button after a short animation, done once the button is up again.
        rvtest::pressKey(*w, Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([printSave] { return !printSave->isDown(); }, 120000));
    } else {
        rvtest::clickOn(printSave);
    }
    if (c.posted > 0) {
        const QString memo = w->lastDocument();
        ASSERT_FALSE(memo.isEmpty()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(Quantity) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {memo}), c.posted);
    } else {
        EXPECT_TRUE(w->lastDocument().isEmpty());
        EXPECT_EQ(count(credits, {id}), 0);
        if (*c.refusal) {
            EXPECT_EQ(messages->texts(), QStringList{QString::fromLatin1(c.refusal)});
        }
    }
    EXPECT_EQ(endRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryReturnWindow, ReturnWindowTyping, ::testing::ValuesIn(kTyping),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// A code typed into the out-patient window's cell and Print & Save clicked without Enter: the line takes the
// item, and with no quantity committed the save is refused by the window's zero-value rule.
TEST_F(ReturnWindow, ACodeWithoutQuantityIsRefusedAtTheSave) {
    charge(QStringLiteral("500003B"), "10002", 2, 12.75, "OPD");
    auto w = window<frmReturnOP>(1);
    ASSERT_TRUE(rvtest::activate(*w));
    lookUp(*w, QStringLiteral("500003B"));
    box(*w, "txtDocCode")->setText(QStringLiteral("D001"));
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("NOT USED"));
    rvtest::clickCell(*w->grid(), 1, frmReturn::colCode);
    rvtest::typeKeys(*w, QStringLiteral("10002"));
    messages->clear();
    rvtest::clickOn(w->findChild<QPushButton*>(QStringLiteral("cmdSave")));
    EXPECT_EQ(w->entry().line(1).itemId, QStringLiteral("10002"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!")});
    EXPECT_TRUE(w->lastDocument().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '500003B' AND COALESCE(CreditMemoNum, '') <> ''")), 0);
}
