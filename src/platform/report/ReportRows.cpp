/*
 * Keeps a query's rows for the report engine. read() steps through a forward-only query and
 * appends each row to an in-memory block of kBlockRows rows. Each full block is serialized with
 * its value tags and appended to a temporary file, and its offset and size are noted in blocks_. A
 * result that never fills a block stays in filling_ alone. row() finds a row's block by division,
 * and block() returns one of three things: the block last asked for, the in-memory block when
 * there is no file, or a decoded copy held in a small cache that replaces its least recently used
 * slot.
 */
#include "platform/report/ReportRows.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include <QDataStream>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QDir>
#include <QTemporaryFile>

namespace rv::report {

namespace {

// At most this many decoded blocks are held at once, which with 256 rows a block comes to 2048
// rows.
constexpr int kCachedBlocks = 8;

[[noreturn]] void fail(const QString& text) { throw AppError(vbObjectError + 3, QStringLiteral("Report"), text); }

// Values are written with their type, so that a row reads back exactly as the database gave it (a Null
// keeps its type, a whole number stays whole).
enum Tag : quint8 { tInvalid, tNull, tLong, tDouble, tText, tBytes, tOther };

void writeValue(QDataStream& s, const QVariant& v) {
    // An invalid value is written as a bare tag, so it reads back invalid rather than as a null of
    // some type.
    if (!v.isValid()) {
        s << quint8(tInvalid);
        return;
    }
    if (v.isNull()) {
        // A null keeps its metatype id, so readValue rebuilds a null of the same type; for
        // example, a null text stays a null QString.
        s << quint8(tNull) << qint32(v.metaType().id());
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::LongLong: s << quint8(tLong) << v.toLongLong(); break;
    case QMetaType::Double: s << quint8(tDouble) << v.toDouble(); break;
    case QMetaType::QString: s << quint8(tText) << v.toString(); break;
    case QMetaType::QByteArray: s << quint8(tBytes) << v.toByteArray(); break;
    // Any other type goes through QDataStream's own QVariant streaming, which writes its type as
    // well.
    default: s << quint8(tOther) << v;
    }
}

QVariant readValue(QDataStream& s) {
    quint8 tag = 0;
    s >> tag;
    switch (tag) {
    case tNull: {
        qint32 type = 0;
        s >> type;
        return QVariant(QMetaType(type));
    }
    case tLong: {
        qlonglong v = 0;
        s >> v;
        return v;
    }
    case tDouble: {
        double v = 0;
        s >> v;
        return v;
    }
    case tText: {
        QString v;
        s >> v;
        return v;
    }
    case tBytes: {
        QByteArray v;
        s >> v;
        return v;
    }
    case tOther: {
        QVariant v;
        s >> v;
        return v;
    }
    // tInvalid and any unknown tag give an invalid QVariant, and nothing further is read.
    default: return {};
    }
}

}  // namespace

RowStore::RowStore() = default;
RowStore::~RowStore() = default;

// last_ is reset because it may point into filling_ or a cache slot that no longer holds rows;
// dropping file_ closes the temporary file.
void RowStore::clear() {
    columns_.clear();
    count_ = 0;
    filling_.clear();
    file_.reset();
    blocks_.clear();
    cache_.clear();
    last_ = nullptr;
    lastIndex_ = -1;
}

void RowStore::append(QVariantList&& row) {
    filling_.push_back(std::move(row));
    ++count_;
    // Once filling_ reaches 256 rows it is flushed, so row 256 starts block 1 with filling_ empty
    // again.
    if (static_cast<int>(filling_.size()) == kBlockRows) writeBlock();
}

void RowStore::writeBlock() {
    if (!file_) {
        // The file is created only when the first block fills, so a short result never creates
        // one.
        file_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("rivanta-report-XXXXXX")));
        if (!file_->open()) fail(QStringLiteral("The report's rows cannot be kept: %1").arg(file_->errorString()));
    }
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // The same version is set where blocks are decoded in block(), so both sides use one
        // stream format.
        s.setVersion(QDataStream::Qt_6_0);
        // A block holds its row count, then for each row its value count and tagged values, so
        // rows may differ in length.
        s << qint32(filling_.size());
        for (const QVariantList& row : filling_) {
            s << qint32(row.size());
            for (const QVariant& v : row) writeValue(s, v);
        }
    }
    // Blocks lie back to back: blocks of 5000 and 4800 bytes put the third at offset 9800.
    const qint64 at = blocks_.empty() ? 0 : blocks_.back().first + blocks_.back().second;
    if (!file_->seek(at) || file_->write(bytes) != bytes.size())
        fail(QStringLiteral("The report's rows cannot be kept: %1").arg(file_->errorString()));
    blocks_.emplace_back(at, bytes.size());
    filling_.clear();
}

void RowStore::read(db::Connection& conn, const QString& sql, const QVariantList& binds) {
    // Earlier rows, columns and file are dropped first, so row numbers restart at 0.
    clear();
    // A forward-only statement on the session's own connection steps through the result as it is read.
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    // The database's own words and code: the report's data guard tells them in words.
    auto failed = [&](const QSqlError& e) {
        const QString why = e.text();
        q.finish();
        clear();
        throw db::StatementError(vbObjectError + 3, QStringLiteral("Report"), why, e.nativeErrorCode());
    };
    // Names are translated for the connection's backend before preparing; the binds then go in by
    // position, in the order given.
    if (!q.prepare(db::Connection::mapNames(conn.backend(), sql))) failed(q.lastError());
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        // Booleans are bound as 1 or 0.
        if (v.metaType().id() == QMetaType::Bool) q.bindValue(i, v.toBool() ? 1 : 0);
        else q.bindValue(i, v);
    }
    if (!q.exec()) failed(q.lastError());
    const QSqlRecord rec = q.record();
    // Column names lose any double quotes, so a quoted alias "Amount" is kept as Amount.
    for (int i = 0; i < rec.count(); ++i) columns_ << QString(rec.fieldName(i)).remove(u'"');
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            // Null as a null text, as the connection's own reads give it.
            if (v.isNull()) v = QVariant(QMetaType::fromType<QString>());
            row << std::move(v);
        }
        append(std::move(row));
    }
    // An error met while stepping through the result shows only after next() returns false, so it
    // is checked once the loop ends.
    if (q.lastError().isValid()) failed(q.lastError());
    // When a file exists, the short last block is flushed too and filling_ is left empty; without
    // a file, filling_ holds the whole result as block 0.
    q.finish();
    // A result that fits in one block never touches the disk.
    if (file_ && !filling_.empty()) writeBlock();
}

const RowStore::Block& RowStore::block(int b) {
    // A repeated request for the same block returns at once, which is what keeps a row reference
    // good until a row of another block is asked for.
    if (b == lastIndex_ && last_) return *last_;
    // With no file every row is in filling_, and b is 0 for any valid row.
    if (!file_) {
        last_ = &filling_;
        lastIndex_ = b;
        return filling_;
    }
    Cached* slot = nullptr;
    for (Cached& c : cache_)
        if (c.index == b) slot = &c;
    if (!slot) {
        // Reserving the full capacity once keeps emplace_back from moving slots, so last_ and slot
        // stay valid pointers into cache_.
        cache_.reserve(kCachedBlocks);
        // A block not in the cache takes a fresh slot while fewer than eight exist, and otherwise
        // the slot with the smallest used stamp.
        if (static_cast<int>(cache_.size()) < kCachedBlocks) {
            cache_.emplace_back();
            slot = &cache_.back();
        } else {
            slot = &cache_.front();
            for (Cached& c : cache_)
                if (c.used < slot->used) slot = &c;
        }
        const auto [at, size] = blocks_[static_cast<size_t>(b)];
        if (!file_->seek(at)) fail(QStringLiteral("The report's rows cannot be read back: %1").arg(file_->errorString()));
        const QByteArray bytes = file_->read(size);
        // A short read means the file no longer returns the block as it was written.
        if (bytes.size() != size) fail(QStringLiteral("The report's rows cannot be read back: %1").arg(file_->errorString()));
        QDataStream s(bytes);
        s.setVersion(QDataStream::Qt_6_0);
        qint32 rows = 0;
        s >> rows;
        slot->index = b;
        slot->rows.clear();
        slot->rows.reserve(static_cast<size_t>(rows));
        for (qint32 i = 0; i < rows; ++i) {
            qint32 cols = 0;
            s >> cols;
            QVariantList row;
            row.reserve(cols);
            for (qint32 c = 0; c < cols; ++c) row << readValue(s);
            slot->rows.push_back(std::move(row));
        }
    }
    // Every access, hit or fill, stamps the slot from a rising clock, and eviction compares these
    // stamps.
    slot->used = ++clock_;
    last_ = &slot->rows;
    lastIndex_ = b;
    return slot->rows;
}

// Row r lies in block r / 256 at position r % 256; for example, row 600 is row 88 of block 2.
const QVariantList& RowStore::row(int r) {
    const Block& b = block(r / kBlockRows);
    return b[static_cast<size_t>(r % kBlockRows)];
}

}  // namespace rv::report
