#pragma once
#include <QString>
#include <memory>

namespace rv {

namespace db {
class Connection;
}

class clsInvGeneric {
public:
    QString GenericID, GenericName;
    void Init(db::Connection& c, const QString& genericId);
};

class clsInvSupplier {
public:
    QString SupplierID, SupplierName;
    void Init(db::Connection& c, const QString& supplierId);
};

// One item of the item master with, on demand, its generic and its supplier.
class clsInvMaster {
public:
    QString ItemID;
    bool IsPNF = false;
    QString ItemName, ItemDesc;
    // The children are created on first use and looked up again only when the item's id changed.
    clsInvGeneric& Generic();
    clsInvSupplier& Supplier();
    // Loads the item; a reused object starts empty, so an item not on file (or one with a Null flag)
    // never shows the previous item's names or PNF mark.
    void Init(db::Connection& c, const QString& itemId);

private:
    db::Connection* conn_ = nullptr;
    QString supplierId_, genericId_;
    std::unique_ptr<clsInvGeneric> generic_;
    std::unique_ptr<clsInvSupplier> supplier_;
};

}  // namespace rv
