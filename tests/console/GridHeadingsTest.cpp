// The charge windows' grids as the console opens them: every heading shown whole in our font, though
// the windows give their column widths in twips measured in a narrower one.
#include "ChargeWindowFixture.h"
#include "ProgramWindows.h"
#include "components/libAdmissionList.h"
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

using namespace rv;

TEST_F(ChargeWindowTest, EveryGridHeadingOfTheChargeWindowsIsShownWhole) {
    open();
    registerProgramWindows();
    mdlMain.gLocationID = QStringLiteral("20");
    useDrugLookUps();
    useDoctorLookUps();
    mdlMain.gAdmissionList = component<libAdmissionList::PatientList>();
    const struct {
        const char* role;
        const char* patient;
    } windows[] = {{"frmEntry", "2026000101"}, {"frmCashEntry", ""}, {"frmEntryCash", ""}, {"frmCashReplace", ""}, {"frmReturnCash", ""}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.role);
        int grids = 0;
        modals->next([&grids](QDialog& d) {
            d.show();
            for (FlexGrid* g : d.findChildren<FlexGrid*>()) {
                if (!g->isVisible()) continue;
                ++grids;
                const QHeaderView* h = g->horizontalHeader();
                const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                for (int c = 0; c < g->Cols(); ++c) {
                    const QString heading = g->TextMatrix(0, c);
                    if (g->isColumnHidden(c) || heading.trimmed().isEmpty()) continue;
                    EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(heading) + margins)
                        << g->objectName().toStdString() << " \"" << heading.toStdString() << '"';
                }
                // The in-patient window's empty previous-orders list fits its frame: no scroll bar under nothing.
                if (g->objectName() == QLatin1String("flexMSHPrevious")) {
                    QCoreApplication::processEvents();
                    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
                }
            }
            return int(QDialog::Rejected);
        });
        QVariantMap properties;
        if (*w.patient) properties[QStringLiteral("PatientID")] = QString::fromLatin1(w.patient);
        EXPECT_TRUE(openWindow(QString::fromLatin1(w.role), properties).opened);
        EXPECT_GT(grids, 0);
    }
}
