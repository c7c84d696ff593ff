#pragma once
#include "components/PickList.h"

namespace rv::libListDrugs {

// Drug picker: items by code, barcode or name, with the stock at the session's location.
class clsListDrugs : public clsPicker {
public:
    clsListDrugs() : clsPicker(QStringLiteral("libListDrugs.clsListDrugs")) {}
    // The list shows the stock at this location (the session's dispensing location when empty).
    QString ShowList(const QString& start = QString()) override { return clsPicker::ShowList(start); }
    QString ShowList(const QString& start, const QString& locationId);
    // Only the drugs of one generic (a generic request line is served by one of them).
    QString ShowGenericList(const QString& genericId, const QString& start, const QString& locationId);

protected:
    PickListQuery query() const override;

private:
    QString location_;
    QString generic_;
};

}  // namespace rv::libListDrugs
