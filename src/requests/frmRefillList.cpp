/*
 * Shows an out-patient's refill lines that are either complete or revoked, chosen by two radio
 * buttons, and prints the matching report. setPatient fills the ID box and name before the window
 * is shown. Each show selects Complete and reloads. Each radio click rebuilds the headers and
 * reloads from ListRefill, keyed by that ID and the chosen status.
 */
#include "requests/frmRefillList.h"
#include "ui_frmRefillList.h"
#include "common/TakeHome.h"
#include "common/mdlMain.h"
#include "platform/AfterLockWait.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "printing/frmView.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmRefillList");
using vb::plain;
}  // namespace

frmRefillList::frmRefillList(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmRefillList>()) {
    ui->setupUi(this);
    // Both radio buttons reload the same way, and status() reads which one is checked.
    auto reload = [this] {
        guardEvent(kObject, QStringLiteral("cmdComplete_Click"), [&] {
            SetRefillGridHeaders();
            LoadRefillList();
        });
    };
    connect(ui->cmdComplete, &QRadioButton::clicked, this, reload);
    connect(ui->cmdRevoked, &QRadioButton::clicked, this, reload);
    connect(ui->cmdPRINT, &QPushButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdPRINT_Click"), [&] { cmdPRINT_Click(); }); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    ui->cmdComplete->setChecked(true);
}

frmRefillList::~frmRefillList() = default;

FlexGrid* frmRefillList::grid() const { return ui->grdRefill; }

void frmRefillList::setPatient(const QString& idNum, const QString& name) {
    ui->txtIDNum->setText(idNum);
    ui->lblPatInfo_2->setText(name);
}

QString frmRefillList::status() const { return ui->cmdComplete->isChecked() ? QStringLiteral("C") : QStringLiteral("R"); }

void frmRefillList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window restored while a statement waits for another workstation reads its list once the wait ends.
    guardAfterLockWait(this, kObject, QStringLiteral("Form_Activate"), [this] { Form_Activate(); });
}

void frmRefillList::Form_Activate() {
    // Every show resets the choice to Complete, so the window always opens on the complete lines.
    ui->cmdComplete->setChecked(true);
    SetRefillGridHeaders();
    LoadRefillList();
}

void frmRefillList::SetRefillGridHeaders() {
    FlexGrid& g = *grid();
    g.clearRows();
    // 14 columns, with Request Num at width 0 so the request number stays hidden.
    g.setCols(14);
    g.setRows(2);
    g.setHeaders({QStringLiteral("#"), QStringLiteral("Code"), QStringLiteral("Item Description"), QStringLiteral("Dosage Freq"),
                  QStringLiteral("Qty"), QStringLiteral("QtyIssued"), QStringLiteral("Status"), QStringLiteral("Stock"),
                  QStringLiteral("Refill"), QStringLiteral("SellPrice"), QStringLiteral("Total Amount"), QStringLiteral("Request Num"),
                  QStringLiteral("Remarks"), QStringLiteral("Employee Name")});
    const int widths[14] = {300, 600, 2500, 1200, 700, 900, 600, 696, 900, 900, 1200, 0, 2500, 2500};
    for (int c = 0; c < 14; ++c) g.setColWidth(c, widths[c]);
}

void frmRefillList::LoadRefillList() {
    FlexGrid& g = *grid();
    const QString st = status();
    db::Recordset rs = ListRefill(ui->txtIDNum->text().trimmed(), st, QString());
    // With no records, the grid keeps the header and the single empty row that
    // SetRefillGridHeaders left.
    if (rs.empty()) return;
    // One grid row per record below the header, so 3 records give 4 rows; the # column is not
    // filled.
    g.setRows(rs.RecordCount() + 1);
    int i = 1;
    for (; !rs.EOF_(); rs.MoveNext(), ++i) {
        g.setTextMatrix(i, 1, rs.text(QStringLiteral("ItemID")));
        g.setTextMatrix(i, 2, rs.text(QStringLiteral("Item")));
        g.setTextMatrix(i, 3, rs.text(QStringLiteral("Dosage")));
        g.setTextMatrix(i, 4, plain(rs.number(QStringLiteral("Quantity"))));
        g.setTextMatrix(i, 5, plain(rs.number(QStringLiteral("QtyDispensed"))));
        g.setTextMatrix(i, 6, rs.text(QStringLiteral("Status")));
        g.setTextMatrix(i, 7, plain(rs.number(QStringLiteral("OnHand"))));
        // The Refill column shows the chosen status word rather than a field of the record.
        g.setTextMatrix(i, 8, st == QLatin1String("C") ? QStringLiteral("Complete") : QStringLiteral("Revoked"));
        // Price and amount appear as plain numbers, not in the two-decimal money format the refill
        // window uses.
        g.setTextMatrix(i, 9, plain(rs.number(QStringLiteral("Price"))));
        g.setTextMatrix(i, 10, plain(rs.number(QStringLiteral("Amount"))));
        g.setTextMatrix(i, 11, rs.text(QStringLiteral("RequestNum")));
        g.setTextMatrix(i, 12, rs.text(QStringLiteral("Remarks")));
        g.setTextMatrix(i, 13, rs.text(QStringLiteral("Employee")));
    }
}

void frmRefillList::cmdPRINT_Click() {
    frmView& view = frmView::Instance();
    // The viewer gets the same ID and status, so the report covers the lines the list shows.
    view.WhatReport = 100;
    view.AdmNum = ui->txtIDNum->text();
    view.Status = status();
    view.Show(true);
}

void frmRefillList::cmdExit_Click() { accept(); }

}  // namespace rv
