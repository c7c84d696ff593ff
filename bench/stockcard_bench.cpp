// The stock card of an item with 100,000 movements: the window's OK (the movements counted, the rows on
// the screen read) and the grid painted, again and again on the same window. Prints the first open beside
// the others and ends with "stock card open median: T ms". Run with QT_QPA_PLATFORM=offscreen.
#include "BenchSession.h"
#include "reports/frmStockCard.h"
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rv;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int opens = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    rvbench::unattended();
    QTemporaryDir dir;
    auto conn = rvbench::logOnToEmptyHospital(dir);
    conn->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('21', 'CENTRAL SUPPLY')"));
    conn->execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ListCost) VALUES ('10002', 'AMOXICILLIN', '500MG CAP', 0)"));
    conn->execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand, AverageCost) VALUES ('10002', '21', 0, 1)"));
    conn->execute(QStringLiteral(
        "INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, TransDate, RefNum, Quantity, UserID, LocationID, Balance) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "SELECT 'PH', 'A-9', '10002', '2024-03-06 08:00:00', 'CS-9', 1, '1001', '21', 100000 - i FROM n"));
    mdlMain.gStockCardLocationID = QStringLiteral("21");
    mdlMain.gAllowedLocations = QStringLiteral("A");
    std::vector<double> ms;
    int rows = 0;
    {
        frmStockCard w;
        w.Load();
        w.resize(1000, 600);
        w.show();
        w.findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->setText(QStringLiteral("10002"));
        w.findChild<QDateEdit*>(QStringLiteral("txtStartDate"))->setDate(QDate(2024, 3, 6));
        auto* grid = w.findChild<QTableView*>(QStringLiteral("grdStock"));
        for (int i = 0; i < opens; ++i) {
            QElapsedTimer t;
            t.start();
            w.cmdOk_Click();
            QCoreApplication::processEvents();
            grid->viewport()->repaint();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        rows = w.rows().rowCount();
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("SQLite, one item with %d movements; %d opens: first %.1f ms\n", rows, opens, first);
    std::printf("stock card open median: %.1f ms\n", ms[ms.size() / 2]);
    ResetSessionState();
    conn->close();
    return 0;
}
