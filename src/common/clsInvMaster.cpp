/*
 * Loads one item-master row and, when asked, its generic and supplier. clsInvMaster::Init clears
 * the item, keeps the connection and stores the row's generic and supplier ids. Generic() and
 * Supplier() create their child once and reload it through that connection whenever the child's id
 * differs from the item's. Every error is re-raised through reRaise with the class and method
 * name.
 */
#include "common/clsInvMaster.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"

namespace rv {

void clsInvGeneric::Init(db::Connection& c, const QString& genericId) {
    try {
        const db::Recordset rs = c.query(QStringLiteral("SELECT GenericID, GenericName FROM tbForGeneric WHERE GenericID = ?"), {genericId});
        // No row leaves the fields as they were; clsInvMaster::Generic clears them beforehand.
        if (rs.empty()) return;
        GenericID = rs.text(QStringLiteral("GenericID"));
        GenericName = rs.text(QStringLiteral("GenericName"));
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsInvGeneric"), QStringLiteral("Init"), 100, e);
    }
}

void clsInvSupplier::Init(db::Connection& c, const QString& supplierId) {
    try {
        const db::Recordset rs =
            c.query(QStringLiteral("SELECT SupplierID, SupplierName FROM tbInvSupplier WHERE SupplierID = ?"), {supplierId});
        // As with the generic, an unknown id leaves the fields untouched.
        if (rs.empty()) return;
        SupplierID = rs.text(QStringLiteral("SupplierID"));
        SupplierName = rs.text(QStringLiteral("SupplierName"));
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsInvSupplier"), QStringLiteral("Init"), 100, e);
    }
}

void clsInvMaster::Init(db::Connection& c, const QString& itemId) {
    try {
        // The connection is kept as a raw pointer for later Generic and Supplier calls, so it must
        // outlive this object's use of them.
        conn_ = &c;
        ItemID.clear();
        ItemName.clear();
        ItemDesc.clear();
        IsPNF = false;
        supplierId_.clear();
        genericId_.clear();
        const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = ?"), {itemId});
        if (rs.empty()) return;
        ItemID = rs.text(QStringLiteral("ItemID"));
        ItemName = rs.text(QStringLiteral("ItemName"));
        ItemDesc = rs.text(QStringLiteral("ItemDesc"));
        IsPNF = vb::CBool(rs.value(QStringLiteral("PNF")));
        supplierId_ = rs.text(QStringLiteral("SupplierID"));
        genericId_ = rs.text(QStringLiteral("GenericID"));
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsInvMaster"), QStringLiteral("Init"), 100, e);
    }
}

clsInvGeneric& clsInvMaster::Generic() {
    try {
        if (!generic_) generic_ = std::make_unique<clsInvGeneric>();
        // Comparing ids decides reuse: with item generic ids "G1" then "G2", the second call
        // resets the child and loads G2, while repeated calls for G1 make no query.
        if (generic_->GenericID != genericId_) {
            // A generic not on file leaves nothing of another item's generic behind.
            *generic_ = clsInvGeneric();
            // With no connection yet (Generic called before Init) or a blank id, the child stays
            // empty.
            if (conn_ && !genericId_.isEmpty()) generic_->Init(*conn_, genericId_);
        }
        return *generic_;
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsInvMaster"), QStringLiteral("Generic"), 100, e);
    }
}

clsInvSupplier& clsInvMaster::Supplier() {
    try {
        if (!supplier_) supplier_ = std::make_unique<clsInvSupplier>();
        // Works as Generic does: a changed supplier id resets the child before the new one is
        // loaded.
        if (supplier_->SupplierID != supplierId_) {
            *supplier_ = clsInvSupplier();
            if (conn_ && !supplierId_.isEmpty()) supplier_->Init(*conn_, supplierId_);
        }
        return *supplier_;
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("clsInvMaster"), QStringLiteral("Supplier"), 100, e);
    }
}

}  // namespace rv
