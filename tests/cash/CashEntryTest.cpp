// The assessment window on the demo hospital: a walk-in customer's items priced, the VAT and the discount
// taken off, the assessment saved under one number and its slip printed.
#include "ChargeWindowFixture.h"
#include "cash/CashWindows.h"
#include "cash/frmCashEntry.h"
#include "common/clsPharmaSwitches.h"
#include "entrykit/EntryGrid.h"
#include "platform/GridEditor.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

using namespace rv;

namespace {

class CashEntryTest : public ChargeWindowTest {
protected:
    void start(const QString& fixture = {}, bool optionLayout = true) {
        registerCashWindows();
        open(QStringLiteral("SIRH"), fixture);
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gPharmaOptDiscountType = optionLayout;
    }
    std::unique_ptr<frmCashEntry> window() {
        auto w = std::make_unique<frmCashEntry>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    template <class T>
    static T* child(QWidget& w, const char* name) { return w.findChild<T*>(QString::fromLatin1(name)); }
    bool type(frmCashEntry& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    void addRow(frmCashEntry& w, int row, const char* item, const char* qty) {
        ASSERT_TRUE(type(w, row, frmCashEntry::colCode, QString::fromLatin1(item))) << messages->texts().join(u'|').toStdString();
        ASSERT_TRUE(type(w, row, frmCashEntry::colQty, QString::fromLatin1(qty))) << messages->texts().join(u'|').toStdString();
    }
    static void choose(QRadioButton* o) { o->click(); }
    QStringList row(frmCashEntry& w, int r) {
        QStringList out;
        for (int c = 1; c < frmCashEntry::kCols; ++c) out << w.cell(r, c);
        return out;
    }
};

}  // namespace

TEST_F(CashEntryTest, Probe) {
    start();
    auto w = window();
    addRow(*w, 1, "10001", "2");
    addRow(*w, 2, "10004", "1");
    std::cerr << row(*w, 1).join(u'|').toStdString() << "\n" << row(*w, 2).join(u'|').toStdString() << "\n";
    choose(child<QRadioButton>(*w, "optSeniorCitizen"));
    std::cerr << row(*w, 1).join(u'|').toStdString() << "\n" << row(*w, 2).join(u'|').toStdString() << "\n";
    std::cerr << box(*w, "txtTotal")->text().toStdString() << " " << box(*w, "txtDiscount")->text().toStdString() << "\n";
    w->cmdPrintSave_Click();
    std::cerr << messages->texts().join(u'|').toStdString() << "\n";
    std::cerr << w->lastSlip().toStdString() << "\n";
    std::cerr << rvtest::pdfText(rvtest::pdfPath(QStringLiteral("AssessSlip_") + w->lastSlip())).toStdString();
}
