#pragma once
// The demo hospital's console on a workstation without a printer (documents written as PDFs into a program
// folder of the test's own), with the look-up components the charge windows use.
#include "PdfWorkstation.h"
#include "console/ConsoleFixture.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "entrykit/ChargeWindow.h"
#include "platform/FlexGrid.h"
#include <QPushButton>
#include <memory>

class ChargeWindowTest : public rvtest::PdfWorkstationTest<ConsoleTest> {
protected:
    // Types into a grid cell through the window's cell editor, as the pharmacist does; false when the cell
    // opens no editor or the window refuses the text.
    static bool typeIntoCell(rv::ChargeWindow& w, int row, int col, const QString& text) {
        rv::FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    // A component connected to the test's hospital.
    template <class T>
    std::shared_ptr<T> component() {
        auto c = std::make_shared<T>();
        c->InitConnect(hospital->connectionString());
        return c;
    }
    // The item and dosage look-ups.
    void useDrugLookUps() {
        rv::mdlMain.gDrug = component<rv::libDrug::clsDrug>();
        rv::mdlMain.gDrugList = component<rv::libListDrugs::clsListDrugs>();
        rv::mdlMain.gDosage = component<rv::libDosage::clsDosage>();
        rv::mdlMain.gDosageList = component<rv::libDosageList::clsDosageList>();
    }
    // The doctor look-ups.
    void useDoctorLookUps() {
        rv::mdlMain.gDoctor = component<rv::libDoctor::Doctor>();
        rv::mdlMain.gDoctorList = component<rv::libDoctorList::clsDoctorList>();
    }

    // Answers the next drug picker: the row of the item's code, then OK.
    void pickItem(const char* code) {
        modals->next([code](QDialog& d) {
            auto* list = d.findChild<rv::FlexGrid*>(QStringLiteral("grdList"));
            for (int r = 1; r < list->Rows(); ++r)
                if (list->TextMatrix(r, 0) == QLatin1String(code)) list->setRow(r);
            d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return int(QDialog::Accepted);
        });
    }
    // Stands in for the window `name`, keeping in `asked` what it was opened with.
    static void standIn(const QString& name, QVariantMap& asked) {
        rv::registerWindow(name, [&asked](const QVariantMap& p) {
            asked = p;
            return rv::WindowResult{};
        });
    }

    // A charge window loaded and shown (the cell editor opens only over a shown grid).
    template <class W>
    std::unique_ptr<W> opened() {
        auto w = std::make_unique<W>();
        w->Form_Load();
        w->show();
        return w;
    }

    int count(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params).toInt(); }

    // The texts of a grid's column below its heading row (of a window's grid, or of the grid itself).
    static QStringList col(const rv::FlexGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r) out << g.TextMatrix(r, c);
        return out;
    }
    template <class W>
        requires requires(W& w) { w.grid(); }
    static QStringList col(W& w, int c) {
        return col(*w.grid(), c);
    }
};
