/*
 * Finds patients with saved prescriptions for a date and reprints one of them. frmReprintPres
 * lists the patients through PatientListSaved, either by name or by the other order with the
 * optional chkAsc flag. A click stores the row's patient ID, doctor IDs and reference numbers, and
 * a double click hands them to frmReprintingPresc. That window loads the saved prescription lines
 * with GetPrescriptionSaved and prints them through the report in mdlMain.gReport, choosing
 * between the viewer and PDF routes by pharma switches.
 */
#include "requests/frmReprintPres.h"
#include "ui_frmReprintPres.h"
#include "ui_frmReprintingPresc.h"
#include "common/TakeHome.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportObject.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "printing/frmView.h"
#include <QDir>
#include <QLocale>
#include <QPrinterInfo>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmReprintPres");
}  // namespace

frmReprintPres::frmReprintPres(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmReprintPres>()) {
    ui->setupUi(this);
    connect(ui->cmdSearch, &QPushButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdSearch_Click"), [&] { cmdSearch_Click(); }); });
    // Enter in the last-name box searches, as the button does.
    connect(ui->txtLastName, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtLastName_KeyPress"), [&] { cmdSearch_Click(); }); });
    connect(ui->optArranged_0, &QRadioButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("optArranged_Click"), [&] { optArranged_Click(0); }); });
    connect(ui->optArranged_1, &QRadioButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("optArranged_Click"), [&] { optArranged_Click(1); }); });
    connect(ui->chkAsc, &QCheckBox::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("chkAsc_Click"), [&] { chkAsc_Click(); }); });
    connect(ui->grdPatList, &QAbstractItemView::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("grdPatList_Click"), [&] { grdPatList_Click(); }); });
    // A double click first re-reads the clicked row, so the prescription window gets that row's
    // values.
    connect(ui->grdPatList, &QAbstractItemView::doubleClicked, this, [this] {
        guardEvent(kObject, QStringLiteral("grdPatList_DblClick"), [&] {
            grdPatList_Click();
            grdPatList_DblClick();
        });
    });
    Form_Load();
}

frmReprintPres::~frmReprintPres() = default;

FlexGrid* frmReprintPres::grid() const { return ui->grdPatList; }

void frmReprintPres::Form_Load() {
    // Today by the server's clock, not the workstation's.
    ui->dtDate->setDate(SessionConnection().serverNow().date());
    ui->optArranged_1->setChecked(true);
    ui->chkAsc->setChecked(false);
    // chkAsc matters only for the other order, so it starts disabled while by-name is chosen.
    ui->chkAsc->setEnabled(false);
    FlexGrid& g = *grid();
    g.setCols(4);
    g.setRows(2);
}

void frmReprintPres::ListPatients() {
    const bool byName = ui->optArranged_1->isChecked();
    // The flag counts only when the list is not arranged by name.
    const bool older = !byName && ui->chkAsc->isChecked();
    const QString date = ui->dtDate->date().toString(QStringLiteral("MM-dd-yyyy"));
    db::Recordset rs = PatientListSaved(ui->txtLastName->text(), byName, older, date);
    FlexGrid& g = *grid();
    g.clearRows();
    g.setCols(0);  // the captions of the last list go with it
    // With no patients the grid becomes a blank 12-column grid with one empty row, a message names
    // the date in the system's short format, and focus returns to the date.
    if (rs.empty()) {
        g.setCols(12);
        g.setRows(2);
        MsgBox(QStringLiteral("No Patient for this specific Date : ") + QLocale::system().toString(ui->dtDate->date(), QLocale::ShortFormat) +
                   QStringLiteral(" .Try changing the date. "),
               vbInformation);
        ui->dtDate->setFocus();
        return;
    }
    // The list's captions are the names of its fields.
    g.setHeaders(rs.columns());
    showRows(g, rs);
    // Widths cover at most the first 11 columns; a list with fewer columns sets only those.
    const int widths[11] = {1000, 1000, 2500, 1000, 1000, 800, 1500, 2500, 1200, 1300, 1500};
    for (int c = 0; c < 11 && c < g.Cols(); ++c) g.setColWidth(c, widths[c]);
}

void frmReprintPres::cmdSearch_Click() { ListPatients(); }

void frmReprintPres::optArranged_Click(int index) {
    // Choosing by name (1) clears and disables chkAsc, while the other order enables it; either
    // click lists again.
    if (index == 1) {
        ui->chkAsc->setChecked(false);
        ui->chkAsc->setEnabled(false);
    } else {
        ui->chkAsc->setEnabled(true);
    }
    ListPatients();
}

void frmReprintPres::chkAsc_Click() {
    // Ticking the box lists again only when its order is the one in use.
    if (ui->optArranged_0->isChecked()) ListPatients();
}

// A row's values; an empty list or a row without them hands over empty values.
void frmReprintPres::grdPatList_Click() {
    const FlexGrid& g = *grid();
    const int row = g.Row();
    // A header row, a row past the end or a missing column gives an empty string.
    auto cell = [&](int c) { return row >= 1 && row < g.Rows() && c < g.Cols() ? g.TextMatrix(row, c) : QString(); };
    // Column 1 is read as the patient ID, 8 as the doctor IDs and 10 as the reference numbers;
    // these drive the reprint.
    PatID = cell(1);
    DocIds = cell(8);
    RefNos = cell(10);
}

void frmReprintPres::grdPatList_DblClick() {
    const FlexGrid& g = *grid();
    const int row = g.Row();
    frmReprintingPresc items(this);
    items.PatID = PatID;
    items.DocIds = DocIds;
    items.RefNos = RefNos;
    // The name comes from column 2, when that row and column exist.
    items.setPatientName(row >= 1 && row < g.Rows() && g.Cols() > 2 ? g.TextMatrix(row, 2) : QString());
    // Called explicitly before showing, so the lines load from the IDs just set.
    items.Form_Load();
    ShowModal(items);
}

frmReprintingPresc::frmReprintingPresc(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmReprintingPresc>()) {
    ui->setupUi(this);
    connect(ui->cmdPRINT, &QPushButton::clicked, this,
            [this] { guardEvent(QStringLiteral("frmReprintingPresc"), QStringLiteral("cmdPRINT_Click"), [&] { cmdPRINT_Click(); }); });
}

frmReprintingPresc::~frmReprintingPresc() = default;

FlexGrid* frmReprintingPresc::grid() const { return ui->grdItemList; }

void frmReprintingPresc::setPatientName(const QString& name) { ui->txtPatientName->setText(name); }

void frmReprintingPresc::Form_Load() { LoadSavedPrescription(PatID, RefNos, DocIds); }

void frmReprintingPresc::LoadSavedPrescription(const QString& patientId, const QString& refNos, const QString& docIds) {
    FlexGrid& g = *grid();
    g.clearRows();
    // The columns are cleared so the previous captions go with them.
    g.setCols(0);
    db::Recordset rs = GetPrescriptionSaved(patientId, docIds, refNos);
    if (rs.empty()) {
        // With no records the grid becomes a blank 15-column grid with one empty row.
        g.setCols(15);
        g.setRows(2);
    } else {
        g.setHeaders(rs.columns());
        showRows(g, rs);
    }
    const int widths[5] = {800, 2500, 2000, 1000, 1000};
    // Only the first five columns are visible; with 8 columns, columns 5 to 7 get width 0.
    for (int c = 0; c < g.Cols(); ++c) g.setColWidth(c, c < 5 ? widths[c] : 0);
}

void frmReprintingPresc::cmdPRINT_Click() {
    ChargeSlipArgs a;
    a.PatientID = PatID;
    a.IssuedBy = DocIds;
    a.RefNum = RefNos;
    a.IsHomeMeds = false;
    SetChargeSlipReport(mdlMain.gReport, QStringLiteral("DocPrescriptionReprint.rpt"), a);
    // Without a report object nothing is printed.
    if (!mdlMain.gReport) return;
    // Named by the prescriptions it reprints, on every road (the report window's print too).
    const QString stem = DocumentPdfName(QStringLiteral("PrescriptionReprint"), RefNos);
    mdlMain.gReport->DocumentName = stem;
    bool printedInViewer = false;
    // Stays default-constructed unless switches 16 and 28 are both on, so with switch 16 off only
    // the final call below prints.
    PrintOutcome first;
    if (IsPharmaSwitchOn(QStringLiteral("16"))) {
        if (IsPharmaSwitchOn(QStringLiteral("28"))) first = PrintOrSavePdf(*mdlMain.gReport, stem);
        frmView& view = frmView::Instance();
        // Reset before showing, so a print from an earlier viewing is not counted; it is read back
        // once Show returns.
        view.clickedPrint = false;
        view.WhatReport = 103;
        view.AdmNum = PatID;
        view.isHomeMeds = false;
        view.DocCode = DocIds;
        view.vlRefnum = RefNos;
        view.Show(true);
        printedInViewer = view.clickedPrint;
    }
    // Without a printer the PDF already written is the document: it is not written again.
    if (!printedInViewer && first.pdfPath.isEmpty()) PrintOrSavePdf(*mdlMain.gReport, stem, 2);
}

}  // namespace rv
