// Entering one line in a charge window on the large demo hospital: the item looked up by its code, priced
// by the in-patient entry and quantity rule lists, its quantity checked, and the line committed into the
// entry grid. Prints the median and ends with "line commit median: T ms".
#include "charging/PriceContext.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "common/mdlMain.h"
#include "components/clsCurrentUser.h"
#include "components/libDrug.h"
#include "database/HospitalDatabase.h"
#include "entrykit/EntryGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace rv;

int main(int argc, char** argv) {
    // Set before the QApplication is made, which reads the platform when it is built, so no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before the demo hospital is built below; the timing line reports the item count that
    // results.
    qputenv("RIVANTA_DEMO_LARGE", "1");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/db");
    QElapsedTimer build;
    build.start();
    database::createHospital(folder, true);
    auto conn = db::Connection::open(db::Connection::sqliteConnectionString(folder));
    // elapsed gives milliseconds, so dividing by 1000 prints seconds.
    std::printf("large demo hospital built in %.1f s (%d items)\n", build.elapsed() / 1000.0,
                conn->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt());
    auto user = std::make_shared<Volmar_User::clsCurrentUser>();
    user->setSession(conn, QStringLiteral("1001"), QStringLiteral("BENCH"), QStringLiteral("Pharmacist"), false);
    mdlMain.gUser = user;
    mdlMain.gEmployeeCode = QStringLiteral("1001");
    mdlMain.gLocationID = QStringLiteral("20");
    auto drug = std::make_shared<libDrug::clsDrug>();
    drug->InitConnection(conn->ConnectionString());

    FlexGrid grid;
    EntryGrid::Setup setup;
    // Seventeen columns, of which only Code and Quantity are set here; the others keep default
    // values.
    setup.columns.resize(17);
    setup.columns[1] = {QStringLiteral("Code"), 700, true, GridEditor::Companion::Button, 20};
    setup.columns[6] = {QStringLiteral("Quantity"), 1000, true, GridEditor::Companion::None, 0, true};
    setup.render = [](const ChargeLine& l) {
        return QStringList{l.itemId, l.description, l.brandName, l.unitOfMeasure, l.dosageId, QString::number(l.quantity),
                           QString::number(l.stockOnHand), l.amountText, l.remark, l.unitText};
    };
    EntryGrid entry(&grid, setup);
    entry.reset();

    // One patient's price context serves every line, so each line is priced under the same rules.
    const PriceContext ctx = PriceContext::forPatient(QStringLiteral("2026000101"));
    constexpr int kLines = 400;
    std::vector<double> ms;
    for (int i = 0; i < kLines; ++i) {
        // 7919 shares no factor with 20000, so the 400 values of i give 400 different codes. For
        // example, i = 3 gives 23757 % 20000 = 3757, padded to "003757", so the code is "3003757";
        // i = 0 gives "3000000".
        const QString code = QStringLiteral("3%1").arg((i * 7919) % 20000, 6, 10, QChar(u'0'));
        QElapsedTimer t;
        t.start();
        auto& d = drug->Drug();
        // A code that is not found ends the run with status 1 instead of timing a failed lookup.
        if (!d.SearchDrug(code, mdlMain.gLocationID)) return 1;
        const ItemPrices prices = ItemPrices::read(d.DrugCode, mdlMain.gLocationID, ctx);
        // Priced first with quantity 0 to get the entered unit price. The committed price below
        // reuses that unit with the checked quantity.
        const PriceResult entered = priceLine(PricingRules::inPatientEntry(), ctx, prices, 0);
        QuantityInput in;
        in.text = QStringLiteral("3");
        in.stockOnHand = d.Invent().StockOnHand;
        in.unitPrice = entered.unit;
        const QuantityCheckResult q = checkQuantity(in, QuantityOptions());
        // A quantity the check rejects ends the run with status 1, so every timed line was
        // accepted.
        if (!q.accepted) return 1;
        const PriceResult committed = priceLine(PricingRules::inPatientQuantity(), ctx, prices, q.quantity, entered.unit);
        // Rows are 1-based and wrap over the grid's lines. With 10 lines, i = 12 writes row 3.
        const int row = i % entry.lineCount() + 1;
        ChargeLine& l = entry.line(row);
        // Cleared first so fields of the item that held this row in an earlier pass don't carry
        // over.
        l = ChargeLine();
        l.itemId = d.DrugCode;
        l.description = d.DrugName + u' ' + d.Description;
        l.stockOnHand = d.Invent().StockOnHand;
        l.quantity = q.quantity;
        l.unitPrice = entered.unit;
        l.unitText = entered.unitText;
        l.amount = committed.amount;
        l.amountText = committed.amountText;
        entry.redraw(row);
        // Each time covers the whole line, from the lookup to the redraw of its row.
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With 400 lines the p90 is index 360 of the sorted times, and the median below is index 200.
    std::printf("lines: %d, p90 %.3f ms, max %.3f ms\n", kLines, ms[ms.size() * 9 / 10], ms.back());
    std::printf("line commit median: %.3f ms\n", ms[ms.size() / 2]);
    std::fflush(stdout);
    // Session state is cleared before the connection it holds closes.
    ResetSessionState();
    conn->close();
    return 0;
}
