// With every folder's windows registered as the program's start-up does, no command of the console stays
// greyed out for want of its window.
#include "ConsoleFixture.h"
#include "ProgramWindows.h"

using namespace rv;

TEST_F(ConsoleTest, EveryCommandsWindowIsPartOfTheProgram) {
    registerProgramWindows();
    QStringList missing;
    for (const QString& n : frmPharma::commandNames()) {
        const QString role = frmPharma::windowOfEntry(n);
        if (!role.isEmpty() && !windowAvailable(role)) missing << n + u'=' + role;
    }
    EXPECT_EQ(missing, QStringList{});
}
