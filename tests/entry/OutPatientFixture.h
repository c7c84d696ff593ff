#pragma once
// The demo hospital with the out-patient charge windows registered, their look-up components, the main
// pharmacy as the dispensing location and a program folder of the test's own (report files copied in,
// slips written there as PDFs).
#include "ChargeWindowFixture.h"
#include "common/clsPatient.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libOPDListBare.h"
#include "entry/EntryWindows.h"
#include "entry/frmEntryOP.h"
#include "entry/frmEntryOPMarkUp.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "platform/GridEditor.h"
#include "platform/Vb.h"
#include "printing/PdfPrinting.h"
#include "printing/PrinterObject.h"
#include "printing/ReportSetup.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace rv;

class OutPatientFixture : public ChargeWindowTest {
protected:
    void start(const QString& client = QStringLiteral("SIRH"), const QString& fixture = {}) {
        registerEntryWindows();  // before the console loads, which enables the menu entries of registered windows
        open(client, fixture);
        mdlMain.gLocationID = QStringLiteral("20");
        useDrugLookUps();
        useDoctorLookUps();
        mdlMain.gCompany = component<libCompany::clsCompany>();
        mdlMain.gCompanyList = component<libCompanyList::clsCompanyList>();
        mdlMain.gOPDPatient = component<libOPD::OPDPatient>();
        mdlMain.gOPDList = component<libOPDList::OPDList>();
        mdlMain.gOPDListPrevious = component<libOPDListBare::OPDListPrevious>();
    }
    std::unique_ptr<frmEntryOP> window() {
        auto w = std::make_unique<frmEntryOP>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    std::unique_ptr<frmEntryOPMarkUp> markUpWindow() {
        auto w = std::make_unique<frmEntryOPMarkUp>();
        w->Form_Load();
        w->show();  // the cell editor opens only over a shown grid
        return w;
    }
    static QLineEdit* box(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    static QString label(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    void lookUp(frmEntryOP& w, const QString& id) {
        box(w, "txtIDNum")->setText(id);
        w.cmdHospNum_Click();
    }
    void lookUp(frmEntryOPMarkUp& w, const QString& id) {
        box(w, "txtHospNum")->setText(id);
        w.cmdHospNum_Click();
    }
    // Types into a cell as the pharmacist does: the editor opens on the cell and Enter commits.
    template <class W>
    bool type(W& w, int row, int col, const QString& text) {
        FlexGrid& g = *w.grid();
        g.setCurrentIndex(g.matrix()->index(row - 1, col));
        w.entry().openEditor();
        if (!w.entry().editor().isOpen()) return false;
        w.entry().editor().setText(text);
        return w.entry().commit();
    }
    // One complete row: item, dosage and quantity.
    template <class W>
    void addRow(W& w, int row, const QString& item, const QString& dosage, const QString& qty) {
        ASSERT_TRUE(type(w, row, W::colCode, item)) << item.toStdString();
        ASSERT_TRUE(type(w, row, W::colDosage, dosage));
        ASSERT_TRUE(type(w, row, W::colQty, qty));
    }
    QString drugSlip() { return mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(); }
};

