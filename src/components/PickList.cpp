/*
 * Shows a modal search-and-pick list over any PickListQuery and returns the code of the chosen
 * row. The dialog builds its widgets in code, searches once with the start text, and searches
 * again on each user edit. pick reads column 0 of the current row. clsPicker::ShowList runs the
 * dialog on the component's connection and returns the picked code, or "" when the user cancels.
 */
#include "components/PickList.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

frmPickList::frmPickList(db::Connection& connection, PickListQuery query, const QString& start, QWidget* parent)
    : QDialog(parent), conn_(connection), query_(std::move(query)) {
    setObjectName(QStringLiteral("frmPickList"));
    setWindowTitle(query_.caption);
    resize(620, 400);
    auto* layout = new QVBoxLayout(this);
    // The start text is trimmed before it goes into the box, so the first search and the visible
    // text agree.
    txtSearch_ = new QLineEdit(start.trimmed(), this);
    txtSearch_->setObjectName(QStringLiteral("txtSearch"));
    layout->addWidget(txtSearch_);
    grdList_ = new FlexGrid(this);
    grdList_->setObjectName(QStringLiteral("grdList"));
    layout->addWidget(grdList_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // textEdited fires only on user edits, not on the setText of the initial text; the
    // constructor's own search call covers that one.
    connect(txtSearch_, &QLineEdit::textEdited, this, &frmPickList::search);
    connect(cmdOK_, &QPushButton::clicked, this, &frmPickList::pick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdList_, &QAbstractItemView::doubleClicked, this, &frmPickList::pick);
    search();
}

void frmPickList::search() {
    const QString pattern = db::likePrefix(txtSearch_->text().trimmed().toUpper());
    QVariantList params = query_.leadingParams;
    // Parameters follow the '?' order: leading parameters first, then the same prefix pattern
    // repeated patternCount times, two by default for code and then name.
    for (int i = 0; i < query_.patternCount; ++i) params << pattern;
    const db::Recordset rs = conn_.query(query_.sql, params);
    fillRows(*grdList_, rs);
    // Fields past the listed columns are not shown.
    grdList_->setCols(static_cast<int>(query_.headers.size()));
    grdList_->setHeaders(query_.headers);
    for (int c = 0; c < query_.twips.size(); ++c) grdList_->setColWidth(c, query_.twips[c]);
    // Rows() counts the header row, so more than one row means at least one match; otherwise OK
    // stays disabled.
    if (grdList_->Rows() > 1) grdList_->setRow(1);
    cmdOK_->setEnabled(grdList_->Rows() > 1);
}

void frmPickList::pick() {
    const int row = grdList_->Row();
    if (row < 1 || row >= grdList_->Rows()) return;
    // Column 0 is the code the picker returns, whatever the other columns show.
    picked_ = grdList_->TextMatrix(row, 0);
    accept();
}

QString clsPicker::ShowList(const QString& start) {
    frmPickList dlg(conn(), query(), start);
    // Any result other than Accepted, including Esc or the close box, returns an empty string.
    return ShowModal(dlg) == QDialog::Accepted ? dlg.pickedCode() : QString();
}

}  // namespace rv
