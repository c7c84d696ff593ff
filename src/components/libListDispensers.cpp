/*
 * Lists and picks the pharmacy's dispensers. Find queries active employees of one department by
 * code, full-name or last-name prefix. ShowList builds a modal dialog that reruns Find on every
 * edit of its search box and answers the chosen code.
 */
#include "components/libListDispensers.h"
#include "platform/Modal.h"
#include "platform/db/Connection.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv::libListDispensers {

db::Recordset DispenserList::Find(const QString& text) {
    // Find trims the text itself, so callers may pass it raw; a Null Status counts as active.
    const QString p = db::likePrefix(text.trimmed());
    return conn().query(QStringLiteral("SELECT EmployeeId AS Code, Name FROM PASSWORD..tbpasswordmain "
                                       "WHERE departmentid = '15' AND COALESCE(Status, 'A') = 'A' "
                                       "AND (EmployeeId LIKE ? ESCAPE '\\' OR Name LIKE ? ESCAPE '\\' "
                                       "OR LastName LIKE ? ESCAPE '\\') ORDER BY Name, EmployeeId"),
                        {p, p, p});
}

QString DispenserList::ShowList(const QString& startText) {
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("frmDispenserList"));
    dlg.setWindowTitle(QStringLiteral("Dispensers"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* search = new QLineEdit(&dlg);
    search->setObjectName(QStringLiteral("txtSearch"));
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstDispensers"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(search);
    layout->addWidget(list);
    layout->addWidget(buttons);

    // Refills the list from scratch. The code is kept in each item's user data, so the answer does
    // not depend on the displayed text. The first row is preselected so that OK alone takes the
    // top match.
    auto fill = [this, list](const QString& text) {
        list->clear();
        db::Recordset rs = Find(text);
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            auto* item = new QListWidgetItem(rs.text(QStringLiteral("Code")) + QStringLiteral("  ") +
                                             rs.text(QStringLiteral("Name")));
            item->setData(Qt::UserRole, rs.text(QStringLiteral("Code")));
            list->addItem(item);
        }
        if (list->count() > 0) list->setCurrentRow(0);
    };
    search->setText(startText.trimmed());
    fill(startText);
    // textEdited fires only when the user types, so the setText above does not trigger a second
    // fill.
    QObject::connect(search, &QLineEdit::textEdited, &dlg, fill);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);

    // Cancelling, closing the dialog or accepting an empty list all answer an empty string.
    if (ShowModal(dlg) != QDialog::Accepted || !list->currentItem()) return QString();
    return list->currentItem()->data(Qt::UserRole).toString();
}

}  // namespace rv::libListDispensers
