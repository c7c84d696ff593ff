#include "entrykit/RequestGrid.h"
#include "common/ItemLookups.h"
#include "common/RequestServing.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "printing/DocumentSetup.h"
#include "printing/frmMessageBoxBarCode.h"
#include "printing/frmView.h"
#include <QLabel>
#include <algorithm>

namespace rv {

bool requestRowBlank(const FlexGrid& g, int row) {
    for (int c = 1; c < g.Cols(); ++c)
        if (!g.TextMatrix(row, c).trimmed().isEmpty()) return false;
    return true;
}

bool requestGridSaveable(const FlexGrid& g, const std::function<bool(int row)>& canSaveRow) {
    bool any = false;
    for (int r = 1; r < g.Rows() && !any; ++r) any = !requestRowBlank(g, r);
    if (!any) return true;
    for (int r = 1; r < g.Rows(); ++r)
        if (!canSaveRow(r)) return false;
    return true;
}

QString requestGridTotal(const FlexGrid& g, int amountCol) {
    double sum = 0;
    for (int r = 1; r < g.Rows(); ++r) sum += vb::Val(g.TextMatrix(r, amountCol));
    return vb::Format(sum, QStringLiteral("###0.00"));
}

void markFixedPrices(FlexGrid& g, int fixedChargeCol) {
    for (int r = 1; r < g.Rows(); ++r)
        if (vb::Val(g.TextMatrix(r, fixedChargeCol)) != 0)
            for (int c = 1; c <= 23; ++c) g.matrix()->setCellForeColor(r, c, fromWinColor(255));
}

void markAntibiotics(FlexGrid& g, int codeCol, int lastCol) {
    for (int r = 1; r < g.Rows(); ++r) {
        const QString colour = GetAntibioticClassColor(g.TextMatrix(r, codeCol));
        if (colour.isEmpty()) continue;
        for (int c = 1; c <= lastCol; ++c) g.matrix()->setCellForeColor(r, c, fromWinColor(colour.toUInt()));
    }
}

bool moveEntryCell(const FlexGrid& g, int key, int firstCol, int lastCol, const std::function<bool(int col)>& exempt,
                   int& row, int& col) {
    const int last = g.Rows() - 1;
    if (last < 1) return false;
    switch (key) {
    case Qt::Key_End: {
        int c = col + 1;
        while (c <= lastCol && exempt(c)) ++c;
        if (col < lastCol && c <= lastCol) {
            col = c;
        } else {
            if (row < last) ++row;
            col = firstCol;
        }
        return true;
    }
    case Qt::Key_Home: {
        int c = col - 1;
        while (c > firstCol && exempt(c)) --c;
        if (c >= firstCol) col = c;
        return true;
    }
    case Qt::Key_Up: if (row > 1) --row; return true;
    case Qt::Key_Down: if (row < last) ++row; return true;
    case Qt::Key_PageUp: row = std::max(1, row - 10); return true;
    case Qt::Key_PageDown: row = std::min(last, row + 10); return true;
    default: return false;
    }
}

void spinQuantity(GridEditor& editor, bool up) {
    if (!editor.isOpen()) return;
    const double v = vb::Val(editor.text());
    const qint16 w = vb::CInt(std::min(v, 32766.0));
    if (up) editor.setText(QString::number(w + 1));
    else if (w > 0) editor.setText(QString::number(v - 1, 'g', 15));
}

ScanVerdict judgeScan(const QString& scanned, const QString& barcode, QWidget* parent) {
    if (scanned == barcode || barcode.isEmpty()) return ScanVerdict::Matches;
    frmMessageBoxBarCode box(parent);
    const int answer = ShowModal(box);
    // Leaving the box without an answer is a new scan: nothing is verified by closing it.
    if (mdlMain.gBarcodeRetryScan || answer != QDialog::Accepted) return ScanVerdict::ScanAgain;
    if (mdlMain.gBarcodeCancelRequest) return ScanVerdict::CancelLine;
    return ScanVerdict::TakeScanned;
}

void blinkVip(QLabel& label) {
    const quint32 c = toWinColor(label.palette().color(QPalette::Window));
    const quint32 next = c == 12632319 ? 255 : c == 255 ? 192 : c == 192 ? 128 : 12632319;
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, fromWinColor(next));
    label.setAutoFillBackground(true);
    label.setPalette(pal);
}

void printPrescription(const QString& idNum, const QString& doctorCode, bool homeMeds) {
    db::Recordset rs = DocPrescription(idNum, doctorCode, homeMeds);
    if (rs.empty()) {
        MsgBox(QStringLiteral("No Prescription for this Patient."), vbOKOnly);
        return;
    }
    if (IsPharmaSwitchOn(QStringLiteral("16"))) {
        frmView& view = frmView::Instance();
        view.WhatReport = 102;
        view.PatientName = rs.text(QStringLiteral("PatientName")).trimmed();
        view.AdmNum = idNum;
        view.isHM = rs.text(QStringLiteral("isHomeMeds")).trimmed();
        view.DocCode = rs.text(QStringLiteral("DoctorID")).trimmed();
        view.vlRefnum = rs.text(QStringLiteral("refnum")).trimmed();
        view.Show(true);
    } else {
        SetDocPrescriptionReport(QString(), idNum, rs.text(QStringLiteral("isHomeMeds")).trimmed(),
                                 rs.text(QStringLiteral("DoctorID")).trimmed(), rs.text(QStringLiteral("refnum")).trimmed());
    }
}

}  // namespace rv
