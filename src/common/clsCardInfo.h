#pragma once
#include <QString>
#include <memory>

namespace rv {

namespace db {
class Connection;
}

// Discount-card type, card number and business class: each holds one code picked through the shared
// look-up dialog. Loads run on the session connection; only clsCardType::Update uses the connection
// handed to ActiveConnection. Loads answer False on any error without a message; searches let errors
// reach the caller.

class clsCardType {
public:
    QString Status;
    QString Description;
    qint16 Code = 0;  // CardTypeID; 0 means none

    void setActiveConnection(std::shared_ptr<db::Connection> c) { conn_ = std::move(c); }
    // Inserts the held record under the next free id when Code has no row (Code itself keeps its
    // value), else rewrites its name and status.
    bool Update();
    bool LoadCardType(qint16 code);
    bool SearchCardType(const QString& text);

private:
    void reset();
    std::shared_ptr<db::Connection> conn_;
};

class clsCardNumber {
public:
    QString CardTypeName;
    QString CardTypeID;
    QString Status;
    QString Description;  // the card holder
    QString Code;         // CardNum

    void setActiveConnection(std::shared_ptr<db::Connection> c) { conn_ = std::move(c); }
    bool LoadCardNum(const QString& cardNum, const QString& cardTypeId);
    bool SearchCardType(const QString& text);

private:
    void reset();
    std::shared_ptr<db::Connection> conn_;
};

class clsBusinessClass {
public:
    QString Status;
    QString Description;
    QString Code;

    void setActiveConnection(std::shared_ptr<db::Connection> c) { conn_ = std::move(c); }
    bool LoadBusinessClass(const QString& code);
    bool SearchBusinessClass(const QString& text);

private:
    void reset();
    std::shared_ptr<db::Connection> conn_;
};

}  // namespace rv
