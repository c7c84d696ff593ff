/*
 * Lets the user pick a day and a station, then passes both to the shared report window as report
 * 32 and shows it modally. Form_Load fills the date from the server's current day and the list
 * from the active stations. cmdGenerate_Click copies the choices into the window's properties just
 * before showing it.
 */
#include "printing/frmStationDate.h"
#include "common/Helpers.h"
#include "common/LookupQueries.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"
#include "printing/frmView.h"
#include "ui_frmStationDate.h"

namespace rv {

frmStationDate::frmStationDate(QWidget* parent) : QDialog(parent), ui(new Ui::frmStationDate) {
    ui->setupUi(this);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Form_Load();
}

frmStationDate::~frmStationDate() = default;

void frmStationDate::Form_Load() {
    ui->dpStartDate->setDate(ServerNow().date());
    // The station's id rides with its name as the entry's data, so ids of any length stay whole.
    const db::Recordset rs = ActiveStations();
    for (const QVariantList& row : rs.rows())
        ui->cboStation->addItem(row[0].isNull() ? QString() : row[0].toString(), row[1].toString().trimmed());
    if (ui->cboStation->count() > 0) ui->cboStation->setCurrentIndex(0);
}

void frmStationDate::cmdGenerate_Click() {
    frmView& view = frmView::Instance();
    view.WhatReport = 32;
    view.StartDate = ui->dpStartDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    // With no station listed, currentIndex is -1 and Station is left empty instead of reading the
    // data of no entry.
    view.Station = ui->cboStation->currentIndex() >= 0 ? ui->cboStation->currentData().toString() : QString();
    view.Show(true);
}

void frmStationDate::cmdClose_Click() { close(); }

}  // namespace rv
