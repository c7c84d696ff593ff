#pragma once
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace rv::db {
class Connection;
}

namespace rv::report {

// The rows of a report's main data set. A short result stays in memory; a long one goes to a private
// temporary file in blocks as it is read, so that a report's memory does not grow with its rows. Rows are
// read back by number and a few recently used blocks are kept.
class RowStore {
public:
    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    void clear();
    // Runs the statement (every value bound) on the session's connection and keeps its rows as they come,
    // one at a time, never the whole result at once. A statement the database refuses raises
    // db::StatementError with the database's words and code.
    void read(db::Connection& conn, const QString& sql, const QVariantList& binds);

    const QStringList& columns() const { return columns_; }
    int count() const { return count_; }
    // Row r (0 <= r < count()); the reference stays good until another row is asked for.
    const QVariantList& row(int r);

    static constexpr int kBlockRows = 256;

private:
    using Block = std::vector<QVariantList>;
    void append(QVariantList&& row);
    void writeBlock();
    const Block& block(int b);

    QStringList columns_;
    int count_ = 0;
    Block filling_;  // the block being read in; the only one when the result fits in it
    std::unique_ptr<QTemporaryFile> file_;
    std::vector<std::pair<qint64, qint64>> blocks_;  // offset and size of each block in the file
    struct Cached {
        int index = -1;
        quint64 used = 0;
        Block rows;
    };
    std::vector<Cached> cache_;
    quint64 clock_ = 0;
    const Block* last_ = nullptr;
    int lastIndex_ = -1;
};

}  // namespace rv::report
